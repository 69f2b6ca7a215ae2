#pragma once
// The hand checker every player owns. Nothing feeds it cards or asks it anything, so it
// carries no rules.
class CardChecker {
public:
    CardChecker() = default;
    virtual ~CardChecker() = default;
};
