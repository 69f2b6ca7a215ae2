#pragma once
// The pop-in of the shared dialogs: during the first 200 ms after showing, a panel grows from
// scale 0 to 1 about its centre.
#include "engine/Node.h"

// Scale for the milliseconds since showing: elapsed / 200 up to 199 ms, then 1.
inline float popInScale(int elapsedMs) { return elapsedMs <= 199 ? (elapsedMs < 0 ? 0.f : elapsedMs / 200.f) : 1.f; }

// Sets the node's scale keeping its centre where it is.
inline void scaleAboutCentre(engine::Node* node, float scale) {
    engine::Size size = node->getContentSize();
    engine::Vec2 p = node->getPosition();
    float old = node->getScale();
    p.x += size.width * old / 2;
    p.y += size.height * old / 2;
    node->setScale(scale);
    p.x -= size.width * scale / 2;
    p.y -= size.height * scale / 2;
    node->setPosition(p);
}
