#pragma once
// Runs the two programs for the end-to-end tests: the server on ports it picks itself (read
// back from its first line), the client headless with a config that points at them.
#include <string>
#include <vector>

namespace roads {

// One child process with its standard output and error in a file.
class Program {
public:
    Program(const std::vector<std::string>& args, const std::string& outputFile);
    ~Program();  // stops it (SIGTERM, then SIGKILL) when it still runs
    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Waits for the exit; its status, or -1 on time-out (the program is then stopped).
    int wait(int timeoutMs);
    void stop();

private:
    int pid_ = -1;
};

class ServerRun {
public:
    // Starts bullserver with --port 0 --http-port 0 and the given folder, log and pace.
    ServerRun(const std::string& dir, int paceMs = 0);
    bool ok() const { return gamePort_ > 0 && httpPort_ > 0; }
    int gamePort() const { return gamePort_; }
    int httpPort() const { return httpPort_; }
    std::string logFile() const { return dir_ + "frames.log"; }
    // The frame log's lines.
    std::vector<std::string> logLines() const;
    // A copy of Resources/config.plist with the server's ports, written into the folder.
    std::string writeClientConfig() const;

private:
    std::string dir_;
    Program* program_ = nullptr;
    int gamePort_ = 0;
    int httpPort_ = 0;

public:
    ~ServerRun();
};

// Resources/config.plist with the game-server port and the web services' port replaced,
// written to path; path.
std::string writeConfigWithPorts(const std::string& path, int gamePort, int httpPort);
// The folder part of a file's path (no trailing '/').
inline std::string folderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// For a run of scripts/run.sh: the shipped configuration on two free ports written into dir,
// HOME at dir and the programs of this build. Its game port, 0 when no port was free.
int prepareRunScript(const std::string& dir, std::string& config);

// Runs bullclient --headless with the config, the script and extra options; its status.
int runClient(const std::string& dir, const std::string& config, const std::string& script,
              const std::vector<std::string>& extra = {}, int timeoutMs = 60000);

std::string readFile(const std::string& path);
// The text's lines, without their newlines.
std::vector<std::string> linesOf(const std::string& text);
// How many of the lines hold a (and b, when given).
size_t linesWith(const std::vector<std::string>& lines, const std::string& a, const std::string& b = "");
// Whether any of the lines holds the text.
inline bool anyLineHas(const std::vector<std::string>& lines, const std::string& what) { return linesWith(lines, what) > 0; }
// The lines, each ended by a newline (for failure messages).
std::string joined(const std::vector<std::string>& lines);

// Script steps from the start to the hall, signed in by launch arguments, with the shop's login
// offer and the notice board closed.
extern const char* const kToTheHall;
// Script steps that, in the hall, press the back key once and refuse the retain offer that the
// first press after a login makes instead of leaving.
extern const char* const kRefuseTheRetainOffer;
// From the hall's quick start, one five-seat round played by taps up to its result window.
extern const char* const kRoundToTheResult;
// The same from a round's first deal, for the rounds after the first.
extern const char* const kRoundFromTheDeal;

} // namespace roads
