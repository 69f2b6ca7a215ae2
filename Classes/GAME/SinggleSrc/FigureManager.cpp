/*
 * Keeps combatants alive by reference counting: each list entry owns one reference and Myself one
 * more, so emptying the list lets go of the others while the hero stays. Lookups scan from the
 * front, so the earliest entry wins when two share an ord.
 */
#include "FigureManager.h"

FigureManager* FigureManager::Singleton() {
    static FigureManager* manager = new FigureManager();
    return manager;
}

FigureManager::FigureManager() { m_players.reserve(8); }

FigureManager::~FigureManager() {
    for (SinggleFigure* figure : m_players) figure->release();
    m_players.clear();
    // Drops the registry's own reference, which is separate from the list's released above.
    engine::safeRelease(Myself);
}

void FigureManager::addPlayer(SinggleFigure* figure) {
    if (!figure) return;
    figure->retain();
    m_players.push_back(figure);
}

void FigureManager::Destroy() { clearPlayer(true); }

SinggleFigure* FigureManager::newPlayer(const PlayerData* data) {
    SinggleFigure* figure = SinggleFigure::create(data);
    if (!figure) return nullptr;
    addPlayer(figure);
    // create's reference becomes the registry's own for Myself; others only need the list's.
    if (!Myself) Myself = figure;
    else figure->release();
    return figure;
}

SinggleFigure* FigureManager::getPlayerByOrd(int ord) {
    for (SinggleFigure* figure : m_players)
        if (figure->m_playerData.ord == ord) return figure;
    return nullptr;
}

SinggleFigure* FigureManager::getMonster(int ord) {
    for (SinggleFigure* figure : m_players)
        if (figure->m_playerData.isHero != 1 && figure->m_playerData.ord == ord) return figure;
    return nullptr;
}

void FigureManager::clearPlayer(bool all) {
    // Emptied before the references go, so a destructor never finds itself in the list.
    std::vector<SinggleFigure*> players;
    players.swap(m_players);
    // Destroy runs while the list's references still hold the figures. Releasing in a second pass
    // means no Destroy call comes after this function has let a figure go.
    for (SinggleFigure* figure : players)
        if (all || figure == Myself) figure->Destroy(0);
    for (SinggleFigure* figure : players) figure->release();
    m_players.reserve(8);
}
