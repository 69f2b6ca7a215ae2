#pragma once
// The small scene the desktop program shows until the game's own scenes take over: a sprite
// whose image is missing (placeholder), a nine-slice panel, a label with Chinese text, a child
// clipped by a scissor rectangle and an additive sprite.
namespace engine {
class Scene;
}

engine::Scene* createTestScene();
