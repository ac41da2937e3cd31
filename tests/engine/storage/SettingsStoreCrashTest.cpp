// A writer process is killed at random moments; every write it reported done must survive.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/storage/TemporaryStoreTest.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SettingsStore;

namespace {

constexpr int kRounds = 400;
constexpr int kMaxAcksBeforeKill = 30;
constexpr int kMaxSpinBeforeKill = 400000;
constexpr int kWritesPerRoundLimit = 100000;
constexpr const char* kCounterKey = "counter";

// Busy work between the last report read and the kill, so that kills land anywhere in a write.
volatile int spinSink = 0;

// Write number `seq` is one of four kinds, so that every typed write and overwrites are covered.
std::string keyOf(int seq) { return "entry" + std::to_string(seq); }
// Longer than a page, so that a text write changes several pages at once.
std::string textOf(int seq) { return "it's \"entry\" " + std::to_string(seq) + "; --" + std::string(5000 + seq % 3000, 'a' + seq % 26); }
bool isCounterWrite(int seq) { return seq % 4 == 3; }

void writeEntry(SettingsStore* store, int seq) {
    switch (seq % 4) {
        case 0: store->setIntegerForKey(keyOf(seq).c_str(), seq * 3 + 1); break;
        case 1: store->setStringForKey(keyOf(seq).c_str(), textOf(seq)); break;
        case 2: store->setBoolForKey(keyOf(seq).c_str(), seq % 8 == 2); break;
        default: store->setIntegerForKey(kCounterKey, seq); break;
    }
}

::testing::AssertionResult entryIsStored(SettingsStore* store, int seq) {
    const std::string key = keyOf(seq);
    switch (seq % 4) {
        case 0:
            if (store->getIntegerForKey(key.c_str(), -1) == seq * 3 + 1) return ::testing::AssertionSuccess();
            break;
        case 1:
            if (store->getStringForKey(key.c_str(), "") == textOf(seq)) return ::testing::AssertionSuccess();
            break;
        case 2:
            if (store->getBoolForKey(key.c_str(), seq % 8 != 2) == (seq % 8 == 2)) return ::testing::AssertionSuccess();
            break;
        default: return ::testing::AssertionSuccess();  // the counter is checked on its own
    }
    return ::testing::AssertionFailure() << "acknowledged write " << seq << " is lost";
}

// The child: opens the store, writes, and reports each write on `ackFd` once it has returned.
[[noreturn]] void writeUntilKilled(int ackFd, int firstSeq) {
    SettingsStore* store = SettingsStore::getInstance();
    for (int seq = firstSeq; seq < firstSeq + kWritesPerRoundLimit; ++seq) {
        writeEntry(store, seq);
        if (::write(ackFd, &seq, sizeof seq) != static_cast<ssize_t>(sizeof seq)) _exit(2);
    }
    _exit(0);
}

struct Round {
    std::vector<int> acknowledged;
    bool killed = false;
};

// Forks a writer, waits for `acksBeforeKill` reports, spins a little and kills it.
Round runWriter(int firstSeq, int acksBeforeKill, int spin) {
    Round round;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return round;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        writeUntilKilled(pipeFds[1], firstSeq);
    }
    ::close(pipeFds[1]);
    int seq = 0;
    while (static_cast<int>(round.acknowledged.size()) < acksBeforeKill &&
           ::read(pipeFds[0], &seq, sizeof seq) == static_cast<ssize_t>(sizeof seq))
        round.acknowledged.push_back(seq);
    for (int i = 0; i < spin; ++i) spinSink = i;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    round.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Reports already in the pipe were acknowledged before the kill.
    while (::read(pipeFds[0], &seq, sizeof seq) == static_cast<ssize_t>(sizeof seq)) round.acknowledged.push_back(seq);
    ::close(pipeFds[0]);
    return round;
}

std::string integrityVerdict(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return verdict;
}

}  // namespace

class SettingsStoreCrashTest : public TemporaryStoreTest {};

TEST_F(SettingsStoreCrashTest, EveryAcknowledgedWriteSurvivesSigkill) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> acksBeforeKill(0, kMaxAcksBeforeKill);
    std::uniform_int_distribution<int> spin(0, kMaxSpinBeforeKill);
    std::vector<int> allAcknowledged;
    int nextSeq = 0;
    int knownCounter = -1;
    int killedRounds = 0;

    for (int r = 0; r < kRounds; ++r) {
        // The store must not be open across fork(): the child opens its own connection.
        SettingsStore::destroyInstance();
        Round round = runWriter(nextSeq, acksBeforeKill(random), spin(random));
        killedRounds += round.killed;

        int lastAcknowledged = round.acknowledged.empty() ? nextSeq - 1 : round.acknowledged.back();
        int inFlight = lastAcknowledged + 1;
        for (int seq : round.acknowledged)
            if (isCounterWrite(seq)) knownCounter = seq;

        LogCapture capture;
        SettingsStore* store = SettingsStore::getInstance();
        for (int seq : round.acknowledged) ASSERT_TRUE(entryIsStored(store, seq)) << "round " << r;
        int counter = store->getIntegerForKey(kCounterKey, -1);
        ASSERT_TRUE(counter == knownCounter || (isCounterWrite(inFlight) && counter == inFlight))
            << "round " << r << ": counter " << counter << ", last acknowledged " << knownCounter;
        knownCounter = counter;
        ASSERT_TRUE(capture.lines().empty()) << "round " << r << ": " << capture.lines()[0];
        ASSERT_FALSE(fs::exists(storePath() + ".corrupt")) << "round " << r;

        allAcknowledged.insert(allAcknowledged.end(), round.acknowledged.begin(), round.acknowledged.end());
        nextSeq = inFlight + 1;
    }

    EXPECT_EQ(killedRounds, kRounds);
    EXPECT_GT(allAcknowledged.size(), static_cast<size_t>(kRounds));
    SettingsStore::destroyInstance();
    EXPECT_EQ(integrityVerdict(storePath()), "ok");
    LogCapture capture;
    for (int seq : allAcknowledged) EXPECT_TRUE(entryIsStored(SettingsStore::getInstance(), seq));
    EXPECT_TRUE(capture.lines().empty());
}
