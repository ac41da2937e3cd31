// Throughput of the board model and the solver: moves applied per second, the minimum of random
// 38-tile boards with a budget of four, and the proof of the whole catalogue.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "Solver.h"
#include "core/LevelTables.h"

namespace {

// Random boards at rest without a chain, every kind with three tiles or more.
std::vector<FastBoard> randomBoards(int tiles, int count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<FastBoard> boards;
    while (static_cast<int>(boards.size()) < count) {
        std::string rows[8];
        for (std::string& row : rows) row = "0000000";
        int heights[FastBoard::kWidth] = {};
        for (int placed = 0; placed < tiles;) {
            const int col = static_cast<int>(random() % FastBoard::kWidth);
            if (heights[col] >= 8) continue;
            rows[heights[col]++][col] = static_cast<char>('1' + random() % 6);
            ++placed;
        }
        std::string layout;
        for (int row = 0; row < 8; ++row) layout += (row ? "/" : "") + rows[row];
        const FastBoard board = *FastBoard::fromLayout(layout);
        if (!board.hasChain() && !board.hasStrandedKind()) boards.push_back(board);
    }
    return boards;
}

// Every changing move of 200 random boards, each applied to a fresh copy and resolved to rest.
void BM_ApplyMove(benchmark::State& state) {
    const std::vector<FastBoard> boards = randomBoards(38, 200, 1);
    std::vector<std::pair<FastBoard, BoardMove>> moves;
    for (const FastBoard& board : boards) {
        MoveList list;
        board.changingMoves(list);
        for (int i = 0; i < list.size; ++i) moves.push_back({board, list.moves[i]});
    }
    size_t next = 0;
    for (auto _ : state) {
        FastBoard board = moves[next].first;
        benchmark::DoNotOptimize(board.apply(moves[next].second));
        benchmark::DoNotOptimize(board);
        if (++next == moves.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ApplyMove);

// Proves the minimum (here: none within four moves) of 50 random 38-tile boards; reports the
// mean and the worst time per board.
void BM_MinimumOf38TileBoards(benchmark::State& state) {
    const std::vector<FastBoard> boards = randomBoards(38, 50, 2);
    Solver solver(20);
    double worst = 0, total = 0;
    for (auto _ : state) {
        for (const FastBoard& board : boards) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(solver.solve(board, 4));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            total += ms;
            worst = std::max(worst, ms);
        }
    }
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["mean_ms"] = total / (static_cast<double>(boards.size()) * static_cast<double>(state.iterations()));
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_MinimumOf38TileBoards)->Unit(benchmark::kMillisecond)->Iterations(1);

// The minimum move count of all 601 levels on the given number of threads.
void BM_CatalogueProof(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::atomic<int> next{1};
        auto work = [&] {
            Solver solver(20);
            for (int n = next++; n <= kLevelCount; n = next++) benchmark::DoNotOptimize(solver.solve(*FastBoard::fromLayout(levelLayouts[n - 1]), levelSteps[n]));
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads; ++t) pool.emplace_back(work);
        work();
        for (std::thread& thread : pool) thread.join();
    }
}
BENCHMARK(BM_CatalogueProof)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
