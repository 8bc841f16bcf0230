// The resource store with the file in the page cache: finding the last node
// of a 1,000-node store (20 MB) by identifier, reading a 1 MB node beside a
// plain read of a 1 MB file, and an import's clashing resources, also where
// no inotify instance is left and the file system gives no locks.
#include "media/ResourceStore.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
// On while a benchmark runs without inotify and locks.
bool withoutWatchOrLocks = false;
} // namespace

// Stand-ins for the store's flock and inotify_init1 (the library is linked in
// statically): they fail as where no inotify instance is left and the file
// system gives no locks while withoutWatchOrLocks is on, and pass every other
// call on (to a preloaded stand-in, when there is one).
extern "C" int flock(int fd, int operation) noexcept {
    static const auto next = reinterpret_cast<int (*)(int, int)>(::dlsym(RTLD_NEXT, "flock"));
    if (withoutWatchOrLocks || !next) {
        errno = withoutWatchOrLocks ? ENOLCK : ENOSYS;
        return -1;
    }
    return next(fd, operation);
}

extern "C" int inotify_init1(int flags) noexcept {
    static const auto next = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "inotify_init1"));
    if (withoutWatchOrLocks || !next) {
        errno = withoutWatchOrLocks ? EMFILE : ENOSYS;
        return -1;
    }
    return next(flags);
}

namespace {

constexpr uint32_t NODES = 1000;
constexpr size_t NODE_BYTES = 20 * 1024;
constexpr size_t MEGABYTE = 1024 * 1024;

struct Folder {
    std::string path;
    Folder() {
        std::string t = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
        path = mkdtemp(t.data()) ? t : std::string();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

ResourceChildNode rawNode(uint32_t id, const std::string& name, size_t size) {
    ResourceChildNode n;
    n.resourceId = id;
    n.fullPath = "/pictures/" + name;
    n.fileName = name;
    n.flags = ResourceChildNode::FLAG_RAW;
    n.storedSize = n.fileSize = uint32_t(size);
    return n;
}

// A store at `path` of `count` raw nodes of `size` bytes, identifiers
// 0x01020001 on.
std::unique_ptr<ResourceStore> makeStore(const std::string& path, uint32_t count, size_t size) {
    auto s = std::make_unique<ResourceStore>(path, folder().path + "/none", [](int) {});
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7);
    for (uint32_t i = 1; i <= count; ++i)
        s->AddNewItem(rawNode(0x01020000 + i, "picture" + std::to_string(i) + ".gif", size), bytes.data());
    return s;
}

// The same, kept for the whole run.
ResourceStore& storeOf(const std::string& name, uint32_t count, size_t size) {
    static std::vector<std::unique_ptr<ResourceStore>> stores;
    stores.push_back(makeStore(folder().path + "/" + name, count, size));
    return *stores.back();
}

void BM_FindLastNodeById(benchmark::State& state) {
    static ResourceStore& store = storeOf("big.RSE", NODES, NODE_BYTES);
    const uint32_t last = 0x01020000 + NODES;
    for (auto _ : state) {
        auto node = store.FindTheChildNodeFromID(last);
        if (!node)
            state.SkipWithError("last node not found");
        benchmark::DoNotOptimize(node);
    }
}
BENCHMARK(BM_FindLastNodeById)->Unit(benchmark::kMillisecond);

void BM_ReadOneMegabyteNode(benchmark::State& state) {
    static ResourceStore& store = storeOf("one.RSE", 1, MEGABYTE);
    const auto node = store.FindTheChildNodeFromID(0x01020001);
    std::vector<uint8_t> buffer(MEGABYTE);
    for (auto _ : state) {
        if (store.Read(*node, buffer.data(), buffer.size()) != MEGABYTE)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MEGABYTE));
}
BENCHMARK(BM_ReadOneMegabyteNode)->Unit(benchmark::kMicrosecond);

// An output file's 3000 resources whose identifier the store holds, into a
// store of 1,000 rows: each is renumbered, as one import does it.
void importClashingResources(benchmark::State& state) {
    constexpr uint32_t RESOURCES = 3000;
    const std::vector<uint8_t> bytes(64, 0x47);
    const std::string path = folder().path + "/clash.RSE";
    for (auto _ : state) {
        // A new store each time, however many times the benchmark is run.
        state.PauseTiming();
        std::filesystem::remove(path);
        auto store = makeStore(path, NODES, 64);
        state.ResumeTiming();
        store->beginResources();
        bool renumbered = true;
        for (uint32_t n = 0; n < RESOURCES && renumbered; ++n) {
            uint32_t kept = 0;
            const std::string name = "import" + std::to_string(n) + ".gif";
            renumbered = store->WriteFromVLMKeepingId(rawNode(0x01020001, name, bytes.size()), bytes.data(),
                                                      bytes.size(), kept) &&
                         kept != 0x01020001;
        }
        store->endResources();
        if (!renumbered) {
            state.SkipWithError("not renumbered");
            break;
        }
        state.PauseTiming();
        store.reset();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
}

void BM_ImportClashingResources(benchmark::State& state) {
    importClashingResources(state);
}
BENCHMARK(BM_ImportClashingResources)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with no inotify instance left and no locks from the file system.
void BM_ImportClashingResourcesWithoutWatchOrLocks(benchmark::State& state) {
    withoutWatchOrLocks = true;
    importClashingResources(state);
    withoutWatchOrLocks = false;
}
BENCHMARK(BM_ImportClashingResourcesWithoutWatchOrLocks)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick: open, read and close a 1 MB file.
void BM_PlainReadOneMegabyte(benchmark::State& state) {
    const std::string path = folder().path + "/plain.bin";
    std::vector<uint8_t> buffer(MEGABYTE, 0x5A);
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t got = 0;
        while (got < MEGABYTE) {
            const ssize_t n = ::read(fd, buffer.data() + got, MEGABYTE - got);
            if (n <= 0)
                break;
            got += size_t(n);
        }
        ::close(fd);
        if (got != MEGABYTE)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MEGABYTE));
}
BENCHMARK(BM_PlainReadOneMegabyte)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
