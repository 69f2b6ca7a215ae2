/*
 * Passes the tables' sends, holds and watchdog calls on to NetManager and NetError, and drops them
 * while s_offline is set, so callers need not test for it.
 */
#include "TableNet.h"

#include "NetError.h"
#include "NetManager.h"

bool TableNet::s_offline = false;

int TableNet::send(Packet* message, bool watchdog) {
    if (s_offline || !message) return 0;
    if (watchdog) NetError::Singleton()->SendMyHeartBeat();
    return NetManager::SendPacket(message);
}

void TableNet::hold(int ms) {
    if (!s_offline) NetManager::BlockProcess(ms);
}

void TableNet::release(unsigned short id) {
    if (!s_offline) NetManager::UnblockProcess(id);
}

void TableNet::clearWatchdog() {
    if (!s_offline) NetError::Singleton()->setMyNetFlag(false);
}
