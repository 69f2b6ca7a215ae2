#pragma once
// Every handler class, wherever its feature lives.
#include "CoreHandlers.h"
#include "Hall/HallHandlers.h"
#include "HeartBeat.h"
#include "Login/LoginHandlers.h"
#include "Packets/ProtocolHandlers.h"
#include "Reward/RewardHandlers.h"
#include "Shop/ShopHandlers.h"
#include "SideGame/SideGameHandlers.h"
#include "SinggleHandlers.h"
#include "Table/TableHandlers.h"
#include "Table100/Table100Handlers.h"
