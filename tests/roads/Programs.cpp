/*
 * Runs the game server and the client as child processes for the road tests and reads back what
 * they print and log. A test starts a ServerRun, which waits until the server reports its ports;
 * writeClientConfig puts those ports into a copy of the shipped configuration, and runClient plays
 * a tap script against it. The folder passed in ties them together: output, log, script and
 * configuration are all found there by name. Folder paths must end in a slash, since file names
 * are appended directly.
 */
#include "Programs.h"

#include "HttpServer.h"

#include <algorithm>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "LayoutMissCheck.h"

// Handed to each child, so variables set earlier with setenv reach it.
extern char** environ;

namespace roads {

// A file that is missing or empty gives an empty string, which lets callers poll for output that
// has not appeared yet.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program is started by its path in args[0], without a PATH search. If the spawn fails, pid_
// stays -1 and wait returns -1 at once.
Program::Program(const std::vector<std::string>& args, const std::string& outputFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncates, so a second run with the same output file replaces the first run's text. The open
    // must come before the dup2, which sends stderr to the same file.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
}

Program::~Program() { stop(); }

// Polls every 10 ms. Gives the exit code, or 128 plus the signal number for a killed child
// (SIGKILL, 9, gives 137), or -1 on a timeout, after stopping the child.
int Program::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // The child is reaped and its number may be reused, so a later stop must not signal
            // it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
    return -1;
}

void Program::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // About three seconds (300 times 10 ms) to end on SIGTERM before SIGKILL; both ways reap the
    // child, leaving no zombie.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

// Port 0 lets the system pick free ports, so the real numbers have to be read from the server's
// output.
ServerRun::ServerRun(const std::string& dir, int paceMs) : dir_(dir) {
    program_ = new Program({BULL_SERVER_EXE, "--config", std::string(BULL_RESOURCES_DIR) + "/config.plist", "--port",
                            "0", "--http-port", "0", "--data", dir_ + "data", "--log", logFile(), "--pace",
                            std::to_string(paceMs), "--seed", "5"},
                           dir_ + "server.out");
    // The first line names the ports it bound.
    std::regex ports("game server on 127\\.0\\.0\\.1:(\\d+), web services on 127\\.0\\.0\\.1:(\\d+)");
    // Waits up to about five seconds; if the line does not appear, the constructor returns without
    // setting the ports.
    for (int i = 0; i < 500 && program_->started(); ++i) {
        std::smatch m;
        std::string out = readFile(dir_ + "server.out");
        if (std::regex_search(out, m, ports)) {
            gamePort_ = std::stoi(m[1]);
            httpPort_ = std::stoi(m[2]);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ServerRun::~ServerRun() { delete program_; }

// A final newline adds no empty last line: "a\nb\n" gives two lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

std::vector<std::string> ServerRun::logLines() const { return linesOf(readFile(logFile())); }

std::string writeConfigWithPorts(const std::string& path, int gamePort, int httpPort) {
    std::string text = readFile(std::string(BULL_RESOURCES_DIR) + "/config.plist");
    text = std::regex_replace(text, std::regex("127\\.0\\.0\\.1:9180"), "127.0.0.1:" + std::to_string(httpPort));
    // $1 puts back the whitespace between key and value; the replacement applies to every integer
    // Port entry in the text.
    text = std::regex_replace(text, std::regex("<key>Port</key>(\\s*)<integer>\\d+</integer>"),
                              "<key>Port</key>$1<integer>" + std::to_string(gamePort) + "</integer>");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // child reads it.
    std::ofstream(path) << text;
    return path;
}

// Returns the game port, or 0 with config untouched when no port is free. The variables stay set
// in the test process for programs started later.
int prepareRunScript(const std::string& dir, std::string& config) {
    int game = support::unusedLoopbackPort(), web = support::unusedLoopbackPort();
    if (game <= 0 || web <= 0) return 0;
    config = writeConfigWithPorts(dir + "config.plist", game, web);
    setenv("HOME", dir.c_str(), 1);
    setenv("BULL_BUILD_DIR", folderOf(BULL_CLIENT_EXE).c_str(), 1);
    return game;
}

std::string ServerRun::writeClientConfig() const {
    return writeConfigWithPorts(dir_ + "config.plist", gamePort_, httpPort_);
}

int runClient(const std::string& dir, const std::string& config, const std::string& script,
              const std::vector<std::string>& extra, int timeoutMs) {
    std::string scriptFile = dir + "script.txt";
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args{BULL_CLIENT_EXE, "--headless", "--writable", dir + "writable", "--key-dir",
                                  dir + "keys", "--events", scriptFile, "--frames", "900"};
    if (!config.empty()) {
        args.push_back("--config");
        args.push_back(config);
    }
    // The caller's options follow the defaults, so a "--frames 3000" comes after the 900 above.
    args.insert(args.end(), extra.begin(), extra.end());
    Program client(args, dir + "client.out");
    int status = client.wait(timeoutMs);
    // Every road keeps the shipped files whole for what it reaches.
    MissReport misses = readMisses(readFile(dir + "client.out"));
    // Marks the running test as failed without ending it; the returned status is still the
    // client's own.
    for (const std::string& miss : misses.failing) ADD_FAILURE() << "the shipped files lack " << miss;
    if (!misses.pictures.empty()) {
        std::string list;
        for (const std::string& p : misses.pictures) list += (list.empty() ? "" : " ") + p;
        ::testing::Test::RecordProperty("missingPictures", list);
    }
    return status;
}

// Counts lines, not occurrences; an empty b leaves a as the sole condition.
size_t linesWith(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
    return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && (b.empty() || l.find(b) != std::string::npos);
    }));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Needs launch arguments from the caller, as no step here types an account. A plain pointer to a
// literal is ready before other files' static strings, such as kToTheTable, are built from it.
const char* const kToTheHall =
    "wait 150         # splash, login scene, launch-argument login\n"
    "expect-scene hall\n"
    "wait 60          # the enter animation and the shop's login offer\n"
    "key back         # the offer closes first\n"
    "wait 5\n"
    "key back         # then the notice board the login notices opened\n"
    "wait 5\n";

const char* const kRefuseTheRetainOffer =
    "key back         # the retain offer comes before leaving\n"
    "wait-for wQuickGift btnCancel 20\n"
    "wait 40          # the box ignores input for its first half second\n"
    "tap wQuickGift btnCancel\n"
    "wait 10\n";

// A macro because adjacent literals join at compile time, letting both constants below share these
// steps as single literals.
#define ROUND_FROM_THE_DEAL \
    "wait-for wqiangzhuang btnbuqiangzhuang 900   # seated, dealt four cards\n" \
    "tap wqiangzhuang btnbuqiangzhuang\n" \
    "wait-for wjiabei btnbujiao 900               # a bot is the banker: the multiples\n" \
    "tap wjiabei btnbujiao\n" \
    "wait-for back btnHintCard 900                # the fifth card\n" \
    "tap back btnHintCard\n" \
    "wait 2\n" \
    "tap back btnOutCard\n" \
    "wait-for balancenew wBack 900                # the hands shown, the chips flown\n"

const char* const kRoundFromTheDeal = ROUND_FROM_THE_DEAL;
const char* const kRoundToTheResult = "tap quickStartTree btnquickstarthall\n" ROUND_FROM_THE_DEAL;
#undef ROUND_FROM_THE_DEAL

} // namespace roads
