// Settings store: a read of a stored key and a durable write, in a fresh temporary directory
// (TMPDIR chooses the disk).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "engine/storage/SettingsStore.h"

namespace {

// A store of typical size in a directory of its own, removed when the benchmark ends.
class BenchStore {
public:
    // The order matters: any earlier store is destroyed before the writable path changes, and
    // getInstance() comes last, so the store used here is obtained with the new directory already
    // set.
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvanta-bench-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer itself, so pattern holds the real path
        // afterwards; on failure directory_ stays empty.
        if (mkdtemp(pattern.data())) directory_ = pattern;
        engine::SettingsStore::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(directory_);
        store_ = engine::SettingsStore::getInstance();
        store_->setBoolForKey("sound", true);
        store_->setIntegerForKey("level", 57);
        store_->setIntegerForKey("user_h", 5);
        store_->setStringForKey("GameListAds", std::string(2000, 'x'));
    }
    ~BenchStore() {
        // The store goes before the directory it was pointed at, and an empty directory_ means
        // there is nothing to delete.
        engine::SettingsStore::destroyInstance();
        if (!directory_.empty()) std::filesystem::remove_all(directory_);
    }
    engine::SettingsStore* store() { return store_; }

private:
    std::string directory_;
    engine::SettingsStore* store_ = nullptr;
};

void BM_StoreReadInteger(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store()->getIntegerForKey("level", 1));
}
BENCHMARK(BM_StoreReadInteger);

void BM_StoreReadBool(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store()->getBoolForKey("sound", true));
}
BENCHMARK(BM_StoreReadBool);

void BM_StoreReadText(benchmark::State& state) {
    BenchStore bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store()->getStringForKey("GameListAds", ""));
}
BENCHMARK(BM_StoreReadText);

void BM_StoreReadAbsent(benchmark::State& state) {
    BenchStore bench;
    // The constructor sets no "numberDay", so this times the path that ends in the default value.
    for (auto _ : state) benchmark::DoNotOptimize(bench.store()->getIntegerForKey("numberDay", 0));
}
BENCHMARK(BM_StoreReadAbsent);

void BM_StoreDurableWriteInteger(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    // Counting up from 1 makes each write differ from the one before, the initial 5 included.
    for (auto _ : state) bench.store()->setIntegerForKey("user_h", ++value);
}
BENCHMARK(BM_StoreDurableWriteInteger)->Unit(benchmark::kMicrosecond);

void BM_StoreDurableWriteText(benchmark::State& state) {
    BenchStore bench;
    std::string list(2000, 'y');
    int value = 0;
    for (auto _ : state) {
        // The increment binds before the remainder: the first write starts with 'b', the 25th with
        // 'z', the 26th with 'a'. Neighbouring writes thus differ while the length stays 2000.
        list[0] = static_cast<char>('a' + ++value % 26);
        bench.store()->setStringForKey("GameListAds", list);
    }
}
BENCHMARK(BM_StoreDurableWriteText)->Unit(benchmark::kMicrosecond);

}  // namespace
