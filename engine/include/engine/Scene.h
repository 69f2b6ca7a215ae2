#pragma once
// The root of what the director shows: a node the size of the design resolution whose
// lower-left corner is at the origin.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    Scene();
    bool init() override;
};

} // namespace engine
