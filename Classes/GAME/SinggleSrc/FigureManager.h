#pragma once
// The combatants of the current campaign fight, in the order they were added, found by seat
// order (ord 0 the hero, monsters 1 and up). The hero's combatant, Myself, is the first one ever
// made and lives from fight to fight: the registry keeps a reference of its own to it, apart
// from the one each list entry holds.
#include <vector>

#include "SinggleFigure.h"

class FigureManager {
public:
    // Created on first use, never destroyed.
    static FigureManager* Singleton();

    // An empty registry; tests make their own.
    FigureManager();
    virtual ~FigureManager();

    // Appends, taking a reference for the list.
    virtual void addPlayer(SinggleFigure* figure);
    // clearPlayer(true).
    virtual void Destroy();

    // A new combatant with a copy of the data, appended; the first one made becomes Myself.
    SinggleFigure* newPlayer(const PlayerData* data);
    // The first combatant with that ord, or null.
    SinggleFigure* getPlayerByOrd(int ord);
    // The first combatant that is not a hero (isHero not 1) with that ord, or null.
    SinggleFigure* getMonster(int ord);
    // Destroy(0) on every combatant (all) or on Myself only, then an empty list. Myself stays.
    void clearPlayer(bool all);

    SinggleFigure* Myself = nullptr;
    std::vector<SinggleFigure*> m_players;
};
