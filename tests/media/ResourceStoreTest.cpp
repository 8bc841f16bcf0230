// The resource store file over a private folder: a new store from a synthetic
// default-icon file, imports by kind, removal, failures that must leave the
// store byte for byte, the import of output-file resources and a corrupted
// store.
#include "ResourceStoreTestFiles.h"

#include "media/ResourceIds.h"
#include "media/ResourceStore.h"
#include "support/QtTestApp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zlib.h>

using namespace resourcetest;
using testsupport::readFile;
using testsupport::writeFile;

// Stand-ins for flock and inotify_init1 over the whole test program (the
// libraries are linked in statically): they pass every call on unless a
// test asks for a file system that refuses exclusive locks on descriptors
// open for reading only (as NFS does), one without locks, or no inotify
// instance left.
namespace standin {
enum class Locks { Real, RefusedOnReadOnly, None };
Locks locks = Locks::Real;
bool noInotify = false;
} // namespace standin

extern "C" int flock(int fd, int operation) noexcept {
    if (standin::locks == standin::Locks::None) {
        errno = ENOLCK;
        return -1;
    }
    if (standin::locks == standin::Locks::RefusedOnReadOnly && (operation & LOCK_EX) &&
        (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    return int(::syscall(SYS_flock, fd, operation));
}

extern "C" int inotify_init1(int flags) noexcept {
    if (standin::noInotify) {
        errno = EMFILE;
        return -1;
    }
    return int(::syscall(SYS_inotify_init1, flags));
}

namespace {

struct StoreRig {
    Folders folders;
    ResourceUseTable uses;
    std::vector<int> messages;
    std::vector<QString> statuses;

    std::unique_ptr<ResourceStore> open(int icons = 53) {
        if (icons >= 0 && !testsupport::fileExists(folders.icons()))
            writeFile(folders.icons(), defaultIconFile(icons));
        return std::make_unique<ResourceStore>(
            folders.store(), folders.icons(), [this](int k) { messages.push_back(k); },
            [this](const QString& s) { statuses.push_back(s); }, uses);
    }
    std::string source(const std::string& name, const std::string& bytes) {
        const std::string path = folders.file(name);
        writeFile(path, bytes);
        return path;
    }
    std::string storeBytes() const { return readFile(folders.store()); }
    uint64_t storeSize() const { return std::filesystem::file_size(folders.store()); }
};

class ResourceStoreFile : public ::testing::Test, public StoreRig {};

uint32_t le32(const std::string& s, size_t at) {
    return rec::readLe32(reinterpret_cast<const uint8_t*>(s.data()) + at);
}

TEST_F(ResourceStoreFile, NewStoreHoldsHeaderAndTheDefaultIcons) {
    auto store = open();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(statuses.empty());
    const std::string s = storeBytes();
    const std::string header = s.substr(0, 60);
    std::string expected(60, '\0');
    expected.replace(0, 3, "INT");
    expected[4] = 1;
    expected[20] = 60;
    expected[28] = char(332 & 0xFF);
    expected[29] = char(332 >> 8);
    EXPECT_EQ(header, expected);

    size_t at = 60;
    for (int n = 1; n <= 53; ++n) {
        ASSERT_LE(at + 332, s.size()) << n;
        const auto node = ResourceChildNode::fromBytes(reinterpret_cast<const uint8_t*>(s.data()) + at);
        const std::string icon = iconBytes(n);
        EXPECT_EQ(node.nodeSize, 332u);
        EXPECT_EQ(node.resourceId, 0x06010000u + uint32_t(n));
        EXPECT_EQ(node.dataOffset, at + 332) << n;
        EXPECT_EQ(node.storedSize, icon.size());
        EXPECT_EQ(node.fileSize, icon.size());
        EXPECT_EQ(node.fullPath, "Default Icon " + std::to_string(n));
        EXPECT_EQ(node.fileName, node.fullPath);
        EXPECT_EQ(node.flags, ResourceChildNode::FLAG_RAW | ResourceChildNode::FLAG_DEFAULT_ICON);
        EXPECT_EQ(s.substr(at + 332, icon.size()), icon) << n;
        at += 332 + icon.size();
    }
    EXPECT_EQ(at, s.size());
    EXPECT_FALSE(testsupport::fileExists(folders.scratch()));

    // A second instance finds the store and leaves it alone.
    auto again = open();
    EXPECT_EQ(storeBytes(), s);
    unsigned long length = 0;
    EXPECT_EQ(again->ReadDefaultResourceData(0x06010035, nullptr, 0, length), 0);
    EXPECT_EQ(length, iconBytes(53).size());
    std::vector<uint8_t> buffer(length);
    again->ReadDefaultResourceData(0x06010035, buffer.data(), buffer.size(), length);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), iconBytes(53));
    EXPECT_EQ(again->defaultIconPreview("Default Icon 7"),
              std::vector<uint8_t>({'p', 'r', 'e', 'v', 'i', 'e', 'w', ' ', '7'}));
}

TEST_F(ResourceStoreFile, ShortOrMissingDefaultIconFileGivesTheIconsReadAndSaysSoOnce) {
    struct Row {
        const char* name;
        int entries; // -1: no file
        int icons;
    };
    for (const Row row :
         {Row{"ten entries", 10, 10}, Row{"no file", -1, 0}, Row{"cut in the middle", 5, 4}}) {
        SCOPED_TRACE(row.name);
        StoreRig t;
        if (row.entries >= 0) {
            std::string file = defaultIconFile(row.entries);
            if (std::string(row.name) == "cut in the middle")
                file.resize(file.size() - 3);
            writeFile(t.folders.icons(), file);
        }
        auto store = t.open(-1);
        EXPECT_EQ(store->defaultIconsWritten(), row.icons);
        EXPECT_TRUE(t.messages.empty());
        ASSERT_EQ(t.statuses.size(), 1u);
        EXPECT_TRUE(t.statuses[0].contains("RESOURCES.RSE"));
        EXPECT_EQ(store->nodes().size(), size_t(row.icons));
        EXPECT_EQ(
            t.storeSize(), 60 + [&] {
                uint64_t sum = 0;
                for (int n = 1; n <= row.icons; ++n)
                    sum += 332 + iconBytes(n).size();
                return sum;
            }());
        auto second = t.open(-1);
        EXPECT_EQ(t.statuses.size(), 1u);
    }
}

TEST_F(ResourceStoreFile, ImportsGrowTheStoreByKindAndReadGivesTheStoredBytes) {
    auto store = open();
    const std::string plainBmp = bmpBytes(64, 40, false);
    const std::string noisyBmp = bmpBytes(64, 40, true);
    const std::string gif = "GIF89a" + std::string(300, 'g');
    struct Row {
        const char* name;
        std::string bytes;
        uint8_t flags;
        uint32_t id;
    };
    const Row rows[] = {
        {"clip.wav", "RIFF....WAVEfmt ", 0, 0x03010001},
        {"song.MP3", "ID3", 0, 0x03030001},
        {"photo.bmp", plainBmp, ResourceChildNode::FLAG_COMPRESSED, 0x01010001},
        {"noise.bmp", noisyBmp, ResourceChildNode::FLAG_COMPRESSED, 0x01010002},
        {"anim.gif", gif, ResourceChildNode::FLAG_RAW, 0x01020001},
        {"pic.Jpg", "\xFF\xD8jpeg", ResourceChildNode::FLAG_RAW, 0x01030001},
        {"arrow.cur", "cursor", ResourceChildNode::FLAG_RAW, 0x05010001},
        {"film.avi", "RIFFAVI", 0, 0x02030001},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const uint64_t before = storeSize();
        const std::string path = source(row.name, row.bytes);
        EXPECT_EQ(store->importFile(QString::fromStdString(path)), row.id);
        const auto node = store->FindTheChildNodeFromID(row.id);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->fullPath, path);
        EXPECT_EQ(node->fileName, row.name);
        EXPECT_EQ(node->flags, row.flags);
        EXPECT_EQ(storeSize(), before + 332 + node->storedSize);
        std::vector<uint8_t> stored(node->storedSize + 10);
        EXPECT_EQ(store->Read(*node, stored.data(), stored.size()), node->storedSize);
        stored.resize(node->storedSize);
        if (row.flags == 0) {
            EXPECT_EQ(node->storedSize, 0u);
            EXPECT_EQ(node->fileSize, 0u);
            EXPECT_EQ(node->dataOffset, 0u);
        } else if (row.flags == ResourceChildNode::FLAG_RAW) {
            EXPECT_EQ(node->fileSize, row.bytes.size());
            EXPECT_EQ(std::string(stored.begin(), stored.end()), row.bytes);
            EXPECT_EQ(node->dataOffset, before + 332);
        } else {
            EXPECT_EQ(node->fileSize, row.bytes.size());
            std::vector<uint8_t> inflated(row.bytes.size());
            uLongf n = inflated.size();
            ASSERT_EQ(uncompress(inflated.data(), &n, stored.data(), stored.size()), Z_OK);
            EXPECT_EQ(std::string(inflated.begin(), inflated.begin() + long(n)), row.bytes);
            unsigned long size = 1;
            EXPECT_TRUE(store->ReadImageData(QString::fromStdString(path), &size).empty());
            EXPECT_EQ(size, node->storedSize);
        }
    }
    // The incompressible one is stored compressed all the same, longer than its file.
    const auto noisy = store->FindTheChildNodeFromID(0x01010002);
    EXPECT_GT(noisy->storedSize, noisy->fileSize);
    EXPECT_LT(store->FindTheChildNodeFromID(0x01010001)->storedSize, plainBmp.size());

    // Read never goes beyond the buffer it is given.
    const auto gifNode = store->FindTheChildNodeFromID(0x01020001);
    std::vector<uint8_t> small(10, 0xEE);
    EXPECT_EQ(store->Read(*gifNode, small.data(), 4), 4u);
    EXPECT_EQ(std::string(small.begin(), small.begin() + 4), "GIF8");
    EXPECT_EQ(small[4], 0xEE);
    unsigned long size = 0;
    const auto raw = store->ReadImageData(QString::fromStdString(folders.file("anim.gif")), &size);
    EXPECT_EQ(std::string(raw.begin(), raw.end()), gif);
    EXPECT_EQ(size, gif.size());
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResourceStoreFile, RefusedImportsLeaveTheStoreAsItWas) {
    auto store = open();
    const std::string before = storeBytes();
    struct Row {
        const char* name;
        std::string path;
        int message;
    };
    // A folder whose path is 231 bytes long: names behind it make paths of 259 and 260.
    const std::string deep = folders.dir.path() + "/" + std::string(230 - folders.dir.path().size(), 'd');
    ASSERT_EQ(deep.size(), 231u);
    std::filesystem::create_directories(deep);
    const Row rows[] = {
        {"name of 40 characters", source(std::string(36, 'n') + ".gif", "GIF"),
         ResourceStore::MSG_NAME_TOO_LONG},
        {"path of 260 characters",
         [&] {
             std::string p = deep + "/" + std::string(24, 'p') + ".gif";
             writeFile(p, "GIF");
             return p;
         }(),
         ResourceStore::MSG_NAME_TOO_LONG},
        {"mpeg", source("movie.mpeg", "mpeg"), ResourceStore::MSG_TYPE_UNSUPPORTED},
        {"four-letter jpeg", source("photo.jpeg", "jpeg"), ResourceStore::MSG_TYPE_UNSUPPORTED},
        {"no dot", source("README", "text"), ResourceStore::MSG_TYPE_UNSUPPORTED},
        {"png", source("shot.png", "png"), ResourceStore::MSG_TYPE_UNSUPPORTED},
        {"missing gif", folders.file("gone.gif"), ResourceStore::MSG_CANNOT_OPEN},
        {"missing bmp", folders.file("gone.bmp"), ResourceStore::MSG_READ_ERROR},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        EXPECT_EQ(store->importFile(QString::fromStdString(row.path)), 0u);
        EXPECT_EQ(messages, std::vector<int>{row.message});
        EXPECT_EQ(storeBytes(), before);
    }
    // 39 characters and a 259-character path still fit.
    messages.clear();
    EXPECT_NE(store->importFile(QString::fromStdString(source(std::string(35, 'n') + ".gif", "GIF"))), 0u);
    std::string fits = deep + "/" + std::string(23, 'p') + ".gif";
    ASSERT_EQ(fits.size(), 259u);
    writeFile(fits, "GIF");
    EXPECT_NE(store->importFile(QString::fromStdString(fits)), 0u);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(store->FindTheIDFromPath(QString::fromStdString(fits)), 0x01020002u);
}

TEST_F(ResourceStoreFile, RemovingTheSecondOfThreeMovesTheThird) {
    auto store = open(0);
    const uint32_t a = store->importFile(QString::fromStdString(source("a.gif", "GIF-A-bytes")));
    const uint32_t b = store->importFile(QString::fromStdString(source("b.gif", std::string(500, 'b'))));
    const uint32_t c = store->importFile(QString::fromStdString(source("c.gif", "GIF-C")));
    const std::string before = storeBytes();
    const auto nodeB = store->FindTheChildNodeFromID(b);
    const auto nodeC = store->FindTheChildNodeFromID(c);
    ASSERT_TRUE(store->DeleteItemFromListView(b));
    const std::string after = storeBytes();
    EXPECT_EQ(after.size(), before.size() - 332 - 500);
    // The first node and its bytes are untouched, byte for byte.
    const size_t firstEnd = 60 + 332 + 11;
    EXPECT_EQ(after.substr(0, firstEnd), before.substr(0, firstEnd));
    const auto movedC = store->FindTheChildNodeFromID(c);
    ASSERT_TRUE(movedC);
    EXPECT_EQ(movedC->dataOffset, firstEnd + 332);
    EXPECT_EQ(le32(after, firstEnd + 8), firstEnd + 332);
    EXPECT_EQ(nodeC->dataOffset, nodeB->dataOffset + 500 + 332);
    std::vector<uint8_t> bytes(5);
    EXPECT_EQ(store->Read(*movedC, bytes.data(), bytes.size()), 5u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "GIF-C");
    EXPECT_FALSE(store->FindTheChildNodeFromID(b));
    EXPECT_TRUE(store->FindTheChildNodeFromID(a));
    EXPECT_FALSE(testsupport::fileExists(folders.scratch()));
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResourceStoreFile, RemovingASharedIdentifierRemovesEveryNodeOfIt) {
    auto store = open(0);
    ResourceChildNode n;
    n.resourceId = 0x01020007;
    n.flags = ResourceChildNode::FLAG_RAW;
    n.storedSize = 3;
    n.fileSize = 3;
    const uint8_t data[] = {1, 2, 3};
    for (const char* p : {"/x/one.gif", "/x/two.gif"}) {
        n.fullPath = p;
        n.fileName = p + 3;
        ASSERT_TRUE(store->AddNewItem(n, data));
    }
    store->importFile(QString::fromStdString(source("keep.gif", "GIF")));
    ASSERT_TRUE(store->DeleteItemFromListView(0x01020007));
    const auto left = store->nodes();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].fileName, "keep.gif");
    EXPECT_EQ(storeSize(), 60 + 332 + 3);
}

// Appends beyond a lowered file-size limit fail part way; the signal the limit
// raises is ignored so the write reports it instead.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(ResourceStoreFile, FailedRemovalLeavesTheStoreByteForByte) {
    struct Row {
        const char* name;
        bool scratchIsFolder;
        bool lowLimit; // the scratch copy cannot be written whole
        int message;
    };
    for (const Row row : {Row{"scratch copy is a folder", true, false, ResourceStore::MSG_CANNOT_OPEN},
                          Row{"scratch copy cut short", false, true, ResourceStore::MSG_WRITE_ERROR}}) {
        SCOPED_TRACE(row.name);
        StoreRig t;
        auto store = t.open(3);
        const uint32_t id = store->importFile(QString::fromStdString(t.source("a.gif", "GIF")));
        store->importFile(QString::fromStdString(t.source("b.gif", std::string(5000, 'b'))));
        const std::string before = t.storeBytes();
        if (row.scratchIsFolder)
            std::filesystem::create_directories(t.folders.scratch());
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (row.lowLimit)
                limit = std::make_unique<FileSizeLimit>(before.size() - 2000);
            EXPECT_FALSE(store->DeleteItemFromListView(id));
        }
        EXPECT_EQ(t.messages, std::vector<int>{row.message});
        EXPECT_EQ(t.storeBytes(), before);
        if (!row.scratchIsFolder) {
            EXPECT_FALSE(testsupport::fileExists(t.folders.scratch()));
        }
    }
}

TEST_F(ResourceStoreFile, ShortAppendIsReportedAndCutBack) {
    auto store = open(3);
    const std::string before = storeBytes();
    const std::string big = source("big.gif", std::string(4000, 'g'));
    const std::string vlmBytes(3000, 'v');
    {
        FileSizeLimit limit(before.size() + 332 + 1000);
        EXPECT_EQ(store->importFile(QString::fromStdString(big)), 0u);
        EXPECT_EQ(messages, std::vector<int>{ResourceStore::MSG_WRITE_ERROR});
        EXPECT_EQ(storeBytes(), before);

        messages.clear();
        ResourceChildNode n;
        n.resourceId = 0x01020001;
        n.fullPath = "/elsewhere/v.gif";
        n.fileName = "v.gif";
        n.flags = ResourceChildNode::FLAG_RAW;
        n.storedSize = n.fileSize = uint32_t(vlmBytes.size());
        uint32_t kept = 1;
        EXPECT_FALSE(store->WriteFromVLMKeepingId(n, reinterpret_cast<const uint8_t*>(vlmBytes.data()),
                                                  vlmBytes.size(), kept));
        EXPECT_EQ(kept, 0u);
        EXPECT_EQ(messages, std::vector<int>{ResourceStore::MSG_WRITE_ERROR});
        EXPECT_EQ(storeBytes(), before);
    }
    EXPECT_EQ(store->importFile(QString::fromStdString(big)), 0x01020001u);
}

TEST_F(ResourceStoreFile, VanishedStoreIsMadeAnewBeforeTheNextAppend) {
    auto store = open(4);
    store->importFile(QString::fromStdString(source("a.gif", "GIF")));
    std::filesystem::remove(folders.store());
    EXPECT_EQ(store->importFile(QString::fromStdString(source("b.gif", "GIF-B"))), 0x01020001u);
    const auto all = store->nodes();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].resourceId, ResourceIds::FIRST_DEFAULT_ICON);
    EXPECT_EQ(all[4].fileName, "b.gif");
    EXPECT_EQ(storeBytes().substr(0, 4), std::string("INT\0", 4));

    // An instance made on a vanished store keeps the use counts of the open
    // project.
    uses.addCopyUse(0x01020001);
    std::filesystem::remove(folders.store());
    auto another = open(4);
    EXPECT_EQ(another->nodes().size(), 4u);
    EXPECT_EQ(uses.countOf(0x01020001), 1);
}

ResourceChildNode vlmNode(uint32_t id, const std::string& path, uint8_t flags, uint32_t stored,
                          uint32_t size) {
    ResourceChildNode n;
    n.resourceId = id;
    n.fullPath = path;
    n.fileName = path.substr(path.rfind('/') + 1);
    n.flags = flags;
    n.storedSize = stored;
    n.fileSize = size;
    n.dataOffset = 999999; // the output file's offset; the store sets its own
    return n;
}

TEST_F(ResourceStoreFile, ResourcesFromAnOutputFile) {
    auto store = open(2);
    const std::string gifPath = source("local.gif", "GIF-local");
    const uint32_t local = store->importFile(QString::fromStdString(gifPath));
    ASSERT_EQ(local, 0x01020001u);
    const std::string image(2000, 'i');
    std::vector<uint8_t> packed(compressBound(image.size()));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, reinterpret_cast<const uint8_t*>(image.data()), image.size());
    packed.resize(packedSize);
    const uint8_t raw[] = {'G', 'I', 'F', '-', 'v'};

    struct Row {
        const char* name;
        ResourceChildNode node;
        std::vector<uint8_t> data;
        bool added;
        uint32_t kept;
    };
    const Row rows[] = {
        {"same identifier and path",
         vlmNode(local, gifPath, ResourceChildNode::FLAG_RAW, 5, 5),
         {raw, raw + 5},
         false,
         local},
        {"same identifier, other path: renumbered",
         vlmNode(local, "/other/place.gif", ResourceChildNode::FLAG_RAW, 5, 5),
         {raw, raw + 5},
         true,
         0x01020002},
        {"free identifier kept",
         vlmNode(0x01010009, "/other/pic.bmp", ResourceChildNode::FLAG_COMPRESSED, uint32_t(packed.size()),
                 uint32_t(image.size())),
         packed, true, 0x01010009},
        {"stream that does not inflate to its size",
         vlmNode(0x0101000A, "/other/bad.bmp", ResourceChildNode::FLAG_COMPRESSED, uint32_t(packed.size()),
                 uint32_t(image.size() + 1)),
         packed, false, 0},
        {"garbage stream",
         vlmNode(0x0101000B, "/other/junk.bmp", ResourceChildNode::FLAG_COMPRESSED, 5, 5),
         {raw, raw + 5},
         false,
         0},
        {"raw bytes short",
         vlmNode(0x0102000C, "/other/short.gif", ResourceChildNode::FLAG_RAW, 50, 50),
         {raw, raw + 5},
         false,
         0},
        {"identifier 0",
         vlmNode(0, "/other/none.gif", ResourceChildNode::FLAG_RAW, 5, 5),
         {raw, raw + 5},
         false,
         0},
        {"path only", vlmNode(0x03010004, "/snd/a.wav", 0, 0, 0), {}, true, 0x03010004},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = storeBytes();
        uint32_t kept = 12345;
        EXPECT_EQ(store->WriteFromVLMKeepingId(row.node, row.data.data(), row.data.size(), kept), row.added);
        EXPECT_EQ(kept, row.kept);
        if (!row.added) {
            EXPECT_EQ(storeBytes(), before);
            continue;
        }
        const auto stored = store->FindTheChildNodeFromID(row.kept);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->fullPath, row.node.fullPath);
        EXPECT_EQ(stored->dataOffset, before.size() + 332);
        EXPECT_EQ(storeBytes().size(), before.size() + 332 + row.data.size());
        std::vector<uint8_t> back(row.data.size());
        EXPECT_EQ(store->Read(*stored, back.data(), back.size()), row.data.size());
        EXPECT_EQ(back, row.data);
    }
    // The local resource keeps its identifier and its file.
    EXPECT_EQ(store->GetTheFileNameFromID(local), QString::fromStdString(gifPath));
    EXPECT_TRUE(messages.empty());
    // The plain form answers as before.
    EXPECT_FALSE(store->WriteFromVLM(vlmNode(local, gifPath, ResourceChildNode::FLAG_RAW, 5, 5), raw, 5));
}

// A file whose resources clash with the store's identifiers, opened again
// and again: its first open adds one renumbered copy of each, later opens
// reuse those copies and add no row, so the store (walked by every lookup
// and every later import) does not grow with the opens. A copy is reused
// only for the same path, kind and bytes.
TEST_F(ResourceStoreFile, ReopeningAFileWhoseIdentifiersClashAddsNoRows) {
    auto store = open(2);
    const uint32_t gif = store->importFile(QString::fromStdString(source("a.gif", "GIF-a")));
    const uint32_t bmp = store->importFile(QString::fromStdString(source("b.bmp", "BM-b")));
    const uint32_t wav = store->importFile(QString::fromStdString(source("c.wav", "RIFF")));
    ASSERT_NE(gif, 0u);
    ASSERT_NE(bmp, 0u);
    ASSERT_NE(wav, 0u);
    const std::string image(3000, 'p');
    std::vector<uint8_t> packed(compressBound(image.size()));
    uLongf packedSize = packed.size();
    compress(packed.data(), &packedSize, reinterpret_cast<const uint8_t*>(image.data()), image.size());
    packed.resize(packedSize);
    const std::vector<uint8_t> raw = {'G', 'I', 'F', '-', 'x'};
    std::vector<uint8_t> otherRaw = raw;
    otherRaw.back() = 'y';

    struct Row {
        const char* name;
        ResourceChildNode node;
        std::vector<uint8_t> data;
    };
    const Row rows[] = {
        {"raw", vlmNode(gif, "/project/pic.gif", ResourceChildNode::FLAG_RAW, 5, 5), raw},
        {"compressed",
         vlmNode(bmp, "/project/pic.bmp", ResourceChildNode::FLAG_COMPRESSED, uint32_t(packed.size()),
                 uint32_t(image.size())),
         packed},
        {"path only", vlmNode(wav, "/project/voice.wav", 0, 0, 0), {}},
        {"same path, other bytes", vlmNode(gif, "/project/pic.gif", ResourceChildNode::FLAG_RAW, 5, 5),
         otherRaw},
    };
    constexpr int opens = 20;
    const size_t before = store->nodes().size();
    std::vector<uint32_t> firstIds;
    for (int open = 0; open < opens; ++open) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", open " + std::to_string(open + 1));
            uint32_t kept = 0;
            const bool added = store->WriteFromVLMKeepingId(row.node, row.data.data(), row.data.size(), kept);
            EXPECT_EQ(added, open == 0);
            EXPECT_NE(kept, 0u);
            EXPECT_NE(kept, row.node.resourceId); // the store's own resource keeps its identifier
            if (open == 0)
                firstIds.push_back(kept);
            else
                EXPECT_EQ(kept, firstIds[size_t(&row - rows)]);
            const auto stored = store->FindTheChildNodeFromID(kept);
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->fullPath, row.node.fullPath);
            std::vector<uint8_t> back(row.data.size());
            EXPECT_EQ(store->Read(*stored, back.data(), back.size()), row.data.size());
            EXPECT_EQ(back, row.data);
        }
    }
    EXPECT_EQ(std::set<uint32_t>(firstIds.begin(), firstIds.end()).size(), std::size(rows));
    EXPECT_EQ(store->nodes().size(), before + std::size(rows));
    EXPECT_TRUE(messages.empty());
}

// An output file of many resources whose identifier the store holds: each
// is renumbered, as one walk over the store would number them, while the
// store is read about once for them all rather than once per resource. A
// change made to the store meanwhile by another instance is seen.
TEST_F(ResourceStoreFile, ManyClashingResourcesAreNumberedInOneWalk) {
    auto store = open(2);
    const uint32_t wav = store->importFile(QString::fromStdString(source("held.wav", "RIFF")));
    ASSERT_EQ(wav, 0x03010001u);
    constexpr uint32_t count = 2000;
    const uint64_t readBefore = store->nodesRead();
    std::set<uint32_t> kept;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t id = 0;
        ASSERT_TRUE(store->WriteFromVLMKeepingId(
            vlmNode(wav, "/sounds/" + std::to_string(n) + ".wav", 0, 0, 0), nullptr, 0, id));
        ASSERT_EQ(id, wav + 1 + n);
        kept.insert(id);
        if (n == count / 2) {
            // Another instance takes the next number meanwhile.
            auto other = open(2);
            ASSERT_EQ(other->importFile(QString::fromStdString(source("other.wav", "RIFF"))), wav + 2 + n);
            ++n;
            kept.insert(wav + 1 + n);
        }
    }
    const uint64_t read = store->nodesRead() - readBefore;
    const uint64_t rows = store->nodes().size();
    EXPECT_EQ(rows, 2u + 1u + count);
    EXPECT_EQ(kept.size(), count); // the other instance's number among them
    // Two walks for the resources (the second after the other instance's
    // import), against count / 2 times the store's rows walked one by one.
    EXPECT_LE(read, 2 * rows);
    EXPECT_TRUE(messages.empty());
}

// Another program rewrites the store's node of `picture` (a node with stored
// bytes) in place, keeping the store's length, and then sets the store's
// access and modification times to `times`.
void rewriteInPlace(const std::string& storePath, const ResourceChildNode& picture,
                    const std::function<void(ResourceChildNode&)>& rewrite, const timespec times[2]) {
    std::string bytes = readFile(storePath);
    const size_t at = picture.dataOffset - ResourceStore::NODE_SIZE;
    ResourceChildNode n = ResourceChildNode::fromBytes(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
    rewrite(n);
    const auto rewritten = n.toBytes();
    bytes.replace(at, rewritten.size(), reinterpret_cast<const char*>(rewritten.data()), rewritten.size());
    {
        std::fstream f(storePath, std::ios::in | std::ios::out | std::ios::binary);
        f.write(bytes.data(), std::streamsize(bytes.size()));
    }
    ASSERT_EQ(::utimensat(AT_FDCWD, storePath.c_str(), times, 0), 0);
}

// A node rewritten in place by another program between two resources of
// an import: the store keeps its length, and its times are put back as a
// copy that keeps them does (or as a second write within the same tick of
// the file's clock leaves them). The import sees the change all the same,
// resource by resource and within a run that holds the store's lock (the
// other program ignores it).
TEST(ResourceStoreImportIndex, SeesAStoreRewrittenInPlaceAtTheSameLength) {
    const std::vector<uint8_t> raw = {'G', 'I', 'F', '-', 'x'};
    struct Row {
        const char* name;
        std::function<void(ResourceChildNode&)> rewrite; // of the store's picture
        bool added;
        bool keepsItsIdentifier;
    };
    const Row rows[] = {
        // The identifier is free now: the import's resource keeps it.
        {"identifier rewritten", [](ResourceChildNode& n) { n.resourceId = 0x01020077; }, true, true},
        // The identifier is now another path's: the import's resource gets a new one.
        {"path rewritten", [](ResourceChildNode& n) { n.fullPath = "/elsewhere/pic.gif"; }, true, false},
    };
    struct Hold {
        bool inRun;
        bool watched; // without a watch, only a change between holds is seen
        bool locks;
    };
    for (const Hold hold : {Hold{false, true, true}, Hold{true, true, true}, Hold{false, false, true},
                            Hold{false, false, false}})
        for (const Row& row : rows) {
            const bool inRun = hold.inRun;
            SCOPED_TRACE(std::string(row.name) + (inRun ? " in a run" : "") +
                         (hold.watched ? "" : " without a watch") + (hold.locks ? "" : " without locks"));
            standin::noInotify = !hold.watched;
            standin::locks = hold.locks ? standin::Locks::Real : standin::Locks::None;
            StoreRig rig;
            auto store = rig.open(2);
            const std::string gifPath = rig.source("pic.gif", "GIF-x");
            const uint32_t gif = store->importFile(QString::fromStdString(gifPath));
            ASSERT_EQ(gif, 0x01020001u);
            if (inRun)
                store->beginResources();
            // The first resource of the import walks the store.
            uint32_t kept = 0;
            ASSERT_TRUE(
                store->WriteFromVLMKeepingId(vlmNode(0x03010009, "/snd/a.wav", 0, 0, 0), nullptr, 0, kept));
            const auto picture = store->FindTheChildNodeFromID(gif);
            ASSERT_TRUE(picture);

            struct stat before;
            ASSERT_EQ(::stat(rig.folders.store().c_str(), &before), 0);
            const timespec times[2] = {before.st_atim, before.st_mtim};
            rewriteInPlace(rig.folders.store(), *picture, row.rewrite, times);
            ASSERT_EQ(rig.storeSize(), uint64_t(before.st_size));

            EXPECT_EQ(store->WriteFromVLMKeepingId(vlmNode(gif, gifPath, ResourceChildNode::FLAG_RAW, 5, 5),
                                                   raw.data(), raw.size(), kept),
                      row.added);
            EXPECT_EQ(kept == gif, row.keepsItsIdentifier) << std::hex << kept;
            const auto stored = store->FindTheChildNodeFromID(kept);
            EXPECT_TRUE(stored && stored->fullPath == gifPath);
            EXPECT_TRUE(rig.messages.empty());
            store->endResources();
            standin::noInotify = false;
            standin::locks = standin::Locks::Real;
        }
}

// Whether another program could lock the store now.
bool storeFree(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return free;
}

// The store's lock is held only while a resource is added, or through an
// import's run; the instance's own appends and removals within a run go on
// (they do not wait for the run's lock) and the run's next resource sees
// them.
TEST_F(ResourceStoreFile, ARunHoldsTheStoreUntilItsEnd) {
    auto store = open(2);
    uint32_t kept = 0;
    ASSERT_TRUE(store->WriteFromVLMKeepingId(vlmNode(0x03010001, "/snd/a.wav", 0, 0, 0), nullptr, 0, kept));
    EXPECT_TRUE(storeFree(folders.store()));

    store->beginResources();
    ASSERT_TRUE(store->WriteFromVLMKeepingId(vlmNode(0x03010002, "/snd/b.wav", 0, 0, 0), nullptr, 0, kept));
    EXPECT_FALSE(storeFree(folders.store()));
    const uint32_t own = store->importFile(QString::fromStdString(source("c.wav", "RIFF")));
    EXPECT_EQ(own, 0x03010003u);
    EXPECT_TRUE(store->DeleteItemFromListView(0x03010001));
    // Its identifier is taken by the instance's own import: a new one.
    ASSERT_TRUE(store->WriteFromVLMKeepingId(vlmNode(0x03010003, "/snd/d.wav", 0, 0, 0), nullptr, 0, kept));
    EXPECT_EQ(kept, 0x03010004u);
    // The removed one's is free again.
    ASSERT_TRUE(store->WriteFromVLMKeepingId(vlmNode(0x03010001, "/snd/e.wav", 0, 0, 0), nullptr, 0, kept));
    EXPECT_EQ(kept, 0x03010001u);
    EXPECT_FALSE(storeFree(folders.store()));
    store->endResources();
    EXPECT_TRUE(storeFree(folders.store()));
    EXPECT_EQ(store->nodes().size(), 2u + 4u);
    EXPECT_TRUE(messages.empty());
}

// With no inotify instance left, a run's resources are numbered from one
// walk: the lock held from its first resource to its end keeps every other
// copy of the program out. The next hold walks again and sees what another
// instance added in between.
TEST_F(ResourceStoreFile, WithoutAWatchARunWalksTheStoreOnce) {
    standin::noInotify = true;
    auto store = open(2);
    const uint32_t wav = store->importFile(QString::fromStdString(source("held.wav", "RIFF")));
    ASSERT_EQ(wav, 0x03010001u);
    constexpr uint32_t count = 1000;
    uint32_t next = wav + 1;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run + 1));
        const uint64_t readBefore = store->nodesRead();
        store->beginResources();
        for (uint32_t n = 0; n < count; ++n) {
            uint32_t id = 0;
            const std::string path = "/sounds/" + std::to_string(run) + "-" + std::to_string(n) + ".wav";
            ASSERT_TRUE(store->WriteFromVLMKeepingId(vlmNode(wav, path, 0, 0, 0), nullptr, 0, id));
            ASSERT_EQ(id, next++);
        }
        store->endResources();
        // One walk, against one per resource.
        const uint64_t read = store->nodesRead() - readBefore;
        EXPECT_LE(read, store->nodes().size());
        // Another instance takes the next number between the runs.
        auto other = open(2);
        ASSERT_EQ(other->importFile(QString::fromStdString(source("other.wav", "RIFF"))), next++);
    }
    EXPECT_EQ(store->nodes().size(), 2u + 1u + 2 * (count + 1));
    EXPECT_TRUE(messages.empty());
    standin::noInotify = false;
}

// With no inotify instance left and no locks, nothing keeps another copy
// out of a run: its import, its removal and another program's rewrite in
// place (the length kept, the modification time set back) are each seen by
// the run's next resource, while the run walks the store once before the
// change and once after it, against once per resource.
TEST(ResourceStoreImportIndex, WithoutAWatchOrLocksARunSeesEveryOtherWrite) {
    constexpr uint32_t held = 0x01020001, count = 300;
    struct Row {
        const char* name;
        std::function<void(StoreRig&, const ResourceChildNode& heldNode)> change;
        uint32_t keptNext; // by the run's next resource of the held identifier
    };
    const Row rows[] = {
        {"another copy imports",
         [](StoreRig& rig, const ResourceChildNode&) {
             EXPECT_EQ(rig.open(2)->importFile(QString::fromStdString(rig.source("other.gif", "GIF-o"))),
                       held + count + 1);
         },
         held + count + 2},
        {"another copy removes the held row",
         [](StoreRig& rig, const ResourceChildNode&) {
             EXPECT_TRUE(rig.open(2)->DeleteItemFromListView(held));
         },
         held},
        {"another program renumbers the held row in place",
         [](StoreRig& rig, const ResourceChildNode& heldNode) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             rewriteInPlace(
                 rig.folders.store(), heldNode, [](ResourceChildNode& n) { n.resourceId = 0x0102FFFF; },
                 times);
         },
         held},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin::noInotify = true;
        standin::locks = standin::Locks::None;
        StoreRig rig;
        testing::internal::CaptureStderr();
        auto store = rig.open(2);
        const std::string gifPath = rig.source("held.gif", "GIF-h");
        ASSERT_EQ(store->importFile(QString::fromStdString(gifPath)), held);
        const auto heldNode = store->FindTheChildNodeFromID(held);
        ASSERT_TRUE(heldNode);
        const uint64_t readBefore = store->nodesRead();
        store->beginResources();
        auto add = [&](const std::string& name) {
            uint32_t kept = 0;
            EXPECT_TRUE(
                store->WriteFromVLMKeepingId(vlmNode(held, "/pictures/" + name, 0, 0, 0), nullptr, 0, kept));
            return kept;
        };
        for (uint32_t n = 0; n < count; ++n)
            ASSERT_EQ(add(std::to_string(n) + ".gif"), held + 1 + n);
        row.change(rig, *heldNode);
        EXPECT_EQ(add("next.gif"), row.keptNext);
        for (uint32_t n = 0; n < count; ++n)
            add("after" + std::to_string(n) + ".gif");
        store->endResources();
        const uint64_t read = store->nodesRead() - readBefore;
        standin::noInotify = false;
        standin::locks = standin::Locks::Real;
        testing::internal::GetCapturedStderr();

        const auto nodes = store->nodes();
        std::set<uint32_t> ids;
        for (const ResourceChildNode& n : nodes)
            ids.insert(n.resourceId);
        EXPECT_EQ(ids.size(), nodes.size()); // no identifier given twice
        EXPECT_LE(read, 2 * nodes.size());
        EXPECT_TRUE(rig.messages.empty());
    }
}

// Where exclusive locks are refused on descriptors open for reading only
// the store's locks still take, and the lock of a run keeps out another
// descriptor; where the file system gives no locks at all, removals and
// imports go on unlocked, which is said once.
TEST(ResourceStoreLocks, RemovalAndImportsWhereLocksAreRefusedOrMissing) {
    struct Row {
        const char* name;
        standin::Locks locks;
        int saidUnlocked;
    };
    for (const Row row : {Row{"refused on read-only descriptors", standin::Locks::RefusedOnReadOnly, 0},
                          Row{"no locks", standin::Locks::None, 1}}) {
        SCOPED_TRACE(row.name);
        StoreRig t;
        auto store = t.open(2);
        testing::internal::CaptureStderr();
        standin::locks = row.locks;
        const uint32_t a = store->importFile(QString::fromStdString(t.source("a.gif", "GIF-a")));
        const uint32_t b = store->importFile(QString::fromStdString(t.source("b.gif", "GIF-b")));
        const bool removed = store->DeleteItemFromListView(a);
        uint32_t kept = 0;
        store->beginResources();
        const bool added =
            store->WriteFromVLMKeepingId(vlmNode(0x03010005, "/snd/a.wav", 0, 0, 0), nullptr, 0, kept);
        bool keptOut = false;
        if (row.locks == standin::Locks::RefusedOnReadOnly) {
            const int other = ::open(t.folders.store().c_str(), O_RDWR | O_CLOEXEC);
            keptOut = ::flock(other, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(other);
        }
        store->endResources();
        standin::locks = standin::Locks::Real;
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(a, 0x01020001u);
        EXPECT_EQ(b, 0x01020002u);
        EXPECT_TRUE(removed);
        EXPECT_TRUE(added);
        EXPECT_EQ(kept, 0x03010005u);
        EXPECT_EQ(keptOut, row.locks == standin::Locks::RefusedOnReadOnly);
        EXPECT_TRUE(t.messages.empty());
        std::vector<uint32_t> ids;
        for (const ResourceChildNode& n : store->nodes())
            ids.push_back(n.resourceId);
        EXPECT_EQ(ids, (std::vector<uint32_t>{0x06010001, 0x06010002, b, 0x03010005}));
        size_t lines = 0;
        for (size_t at = said.find("gives no locks"); at != std::string::npos;
             at = said.find("gives no locks", at + 1))
            ++lines;
        EXPECT_EQ(lines, size_t(row.saidUnlocked)) << said;
    }
}

TEST_F(ResourceStoreFile, LookupsAndTheirMessages) {
    auto store = open(2);
    const std::string path = source("Pic.gif", "GIF");
    const uint32_t id = store->importFile(QString::fromStdString(path));
    EXPECT_EQ(store->FindResourceIDOfItem("Pic.gif"), id);
    EXPECT_EQ(store->FindResourceIDOfItem("pic.gif"), 0u); // names are case-sensitive
    EXPECT_EQ(store->GetTheIDFromFileName(QString::fromStdString(path)), id);
    EXPECT_TRUE(store->IsResIDPresent(*store->FindChildNode("Pic.gif")));
    EXPECT_TRUE(messages.empty());

    struct Row {
        const char* name;
        std::function<void()> call;
        std::vector<int> expected;
    };
    unsigned long length = 9;
    const Row rows[] = {
        {"file name of identifier 0", [&] { EXPECT_EQ(store->GetTheFileNameFromID(0), QString()); }, {4}},
        {"identifier of an unknown path",
         [&] { EXPECT_EQ(store->GetTheIDFromFileName("/no/such.gif"), 0u); },
         {4}},
        {"default data of a plain resource",
         [&] {
             store->ReadDefaultResourceData(id, nullptr, 0, length);
             EXPECT_EQ(length, 0u);
         },
         {3}},
        {"unknown path is silent", [&] { EXPECT_EQ(store->FindTheIDFromPath("/no/such.gif"), 0u); }, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        row.call();
        EXPECT_EQ(messages, row.expected);
    }

    std::filesystem::remove(folders.store());
    messages.clear();
    EXPECT_EQ(store->GetTheFileNameFromID(id), QString());
    EXPECT_EQ(messages, (std::vector<int>{0, 4}));
    messages.clear();
    EXPECT_FALSE(store->FindTheChildNodeFromID(id));
    EXPECT_EQ(messages, std::vector<int>{0});
    std::vector<uint8_t> buffer(8);
    ResourceChildNode n;
    n.dataOffset = 400;
    n.storedSize = 8;
    messages.clear();
    EXPECT_EQ(store->Read(n, buffer.data(), buffer.size()), 0u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ResourceStoreFile, CorruptedStoreIsNeverTrusted) {
    auto store = open(0);
    store->importFile(QString::fromStdString(source("good.gif", "GIF-good")));
    std::string s = storeBytes();
    // A node whose texts fill their fields without a terminator, with a data
    // offset pointing far away, then one whose stored size runs past the end.
    ResourceChildNode bad;
    bad.resourceId = 0x01020002;
    bad.flags = ResourceChildNode::FLAG_RAW;
    bad.storedSize = 4;
    bad.fileSize = 4;
    auto bytes = bad.toBytes();
    std::fill(bytes.begin() + 20, bytes.begin() + 320, 'x');
    rec::writeLe32(bytes.data() + 8, 0xFFFFFF00u);
    s.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    s += "ABCD";
    ResourceChildNode past = bad;
    past.resourceId = 0x01020003;
    past.storedSize = 0xFFFFFFF0u;
    past.fullPath = "/past.gif";
    const auto pastBytes = past.toBytes();
    s.append(reinterpret_cast<const char*>(pastBytes.data()), pastBytes.size());
    s += "tail";
    writeFile(folders.store(), s);

    const auto all = store->nodes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].fullPath, std::string(259, 'x'));
    EXPECT_EQ(all[1].fileName, std::string(39, 'x'));
    EXPECT_EQ(all[1].dataOffset, s.size() - 4 - 332 - 4);
    std::vector<uint8_t> buffer(4);
    EXPECT_EQ(store->Read(all[1], buffer.data(), buffer.size()), 4u);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ABCD");
    EXPECT_FALSE(store->FindTheChildNodeFromID(0x01020003));
    // A record handed in with bytes beyond the file reads nothing.
    ResourceChildNode beyond = all[1];
    beyond.storedSize = 1000;
    std::vector<uint8_t> big(1000);
    EXPECT_EQ(store->Read(beyond, big.data(), big.size()), 0u);
    // Removal keeps the good nodes and drops the broken tail.
    EXPECT_TRUE(store->DeleteItemFromListView(0x01020002));
    ASSERT_EQ(store->nodes().size(), 1u);
    EXPECT_EQ(storeSize(), 60 + 332 + 8);
    // A store shorter than its header walks as empty and is made anew before
    // the next append.
    writeFile(folders.store(), "INT");
    EXPECT_TRUE(store->nodes().empty());
    EXPECT_EQ(store->importFile(QString::fromStdString(source("after.gif", "GIF"))), 0x01020001u);
    ASSERT_EQ(store->nodes().size(), 1u);
    EXPECT_EQ(storeBytes().substr(0, 4), std::string("INT\0", 4));
}

TEST(ResourceStoreMessages, TextsAreTheLibrarysOwn) {
    EXPECT_EQ(ResourceStore::messageText(0), "Unable to Open RSE File");
    EXPECT_EQ(ResourceStore::messageText(1), "Error on writing file ");
    EXPECT_EQ(ResourceStore::messageText(7), " Resource is already in use replace  failed");
    EXPECT_EQ(ResourceStore::messageText(8), "File name too long");
    EXPECT_EQ(ResourceStore::messageText(9), "File type not supported");
    EXPECT_EQ(ResourceStore::messageText(10), QString());
}

} // namespace

namespace {

class CommittedDefaultIcons : public testsupport::OffscreenAppSuite {};

TEST_F(CommittedDefaultIcons, FiftyThreeIconFilesWithPngPreviews) {
    Folders folders;
    std::vector<QString> statuses;
    ResourceUseTable uses;
    ResourceStore store(
        folders.store(), VELMORA_SOURCE_DIR "/images/RESOURCES.RSE",
        [](int k) { ADD_FAILURE() << "message " << k; }, [&](const QString& s) { statuses.push_back(s); },
        uses);
    EXPECT_EQ(store.defaultIconsWritten(), 53);
    EXPECT_TRUE(statuses.empty());
    std::set<QByteArray> previews;
    for (int n = 1; n <= 53; ++n) {
        SCOPED_TRACE(n);
        unsigned long length = 0;
        store.ReadDefaultResourceData(ResourceIds::FIRST_DEFAULT_ICON + uint32_t(n - 1), nullptr, 0, length);
        std::vector<uint8_t> icon(length);
        store.ReadDefaultResourceData(ResourceIds::FIRST_DEFAULT_ICON + uint32_t(n - 1), icon.data(),
                                      icon.size(), length);
        EXPECT_EQ(QImage::fromData(icon.data(), int(icon.size()), "ICO").size(), QSize(32, 32));
        const auto preview = store.defaultIconPreview(QString("Default Icon %1").arg(n));
        const QImage image = QImage::fromData(preview.data(), int(preview.size()), "PNG");
        EXPECT_EQ(image.size(), QSize(64, 64));
        previews.insert(
            QByteArray(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes())));
    }
    EXPECT_EQ(previews.size(), 53u);
}

} // namespace
