#pragma once
// The task book of one connection on the local server: the same four daily tasks for everyone,
// listed after the login; accepting one starts it, a winning hand counts towards the first two,
// and claiming a finished one pays its gold and marks it done.
#include <cstdint>
#include <string>
#include <vector>

namespace bullserver {

namespace taskmsg {
enum : uint16_t { SCTaskList = 63, CSTaskInfo = 64, SCTaskInfo = 65, CSDelTask = 66, SCDelTask = 67, SCTaskPrize = 380 };
}

struct ServerTask {
    uint32_t id;
    uint8_t tab;
    // Texts are fixed (UTF-8): a book made per connection copies no text.
    const char* name;
    const char* description;
    uint8_t state;            // 0 open, 1 in progress, 2 reward waiting, 3 shared, 4 done
    uint16_t icon;
    const char* reward;
    uint32_t done;
    uint32_t goal;
    uint8_t action;
    int32_t gold;             // paid on a claim
};

class TaskBook {
public:
    TaskBook();
    const std::vector<ServerTask>& tasks() const { return tasks_; }
    // The list message's body (texts in GBK).
    std::vector<uint8_t> listBody() const;
    // One task's update with its details; empty for an unknown id.
    std::vector<uint8_t> infoBody(uint32_t id) const;
    // Accept (state 0 to 1) or ask again; true when the task exists.
    bool accept(uint32_t id);
    // A claim of a finished task: true (and *gold set) when it paid.
    bool claim(uint32_t id, int32_t* gold);
    // A won hand moves the hand-counting tasks; the ids that changed.
    std::vector<uint32_t> handWon();
    // The prize message's body for a claimed task.
    std::vector<uint8_t> prizeBody(uint32_t id, int32_t gold) const;

private:
    ServerTask* find(uint32_t id);
    std::vector<ServerTask> tasks_;
};

} // namespace bullserver
