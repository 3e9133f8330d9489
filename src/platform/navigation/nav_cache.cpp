// The bake cache file. Layout (native byte order; the file never leaves the machine that wrote it):
//   "IWNAVMSH", u32 format, u64 input hash, dtNavMeshParams, u32 tile count,
//   per tile: i32 x, i32 y, u32 size, size bytes of Detour tile data;
//   u64 checksum of everything before it.
// It is written to a temporary name and renamed, so a crash mid-write leaves the old file or none.
#include <cstring>
#include <fstream>
#include <system_error>

#include "navigation/nav_internal.h"

namespace engine::nav_detail {

namespace {

constexpr char kMagic[8] = {'I', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;
// Tile data above this is not ours (the largest tiles of a dense city are well below 1 MB).
constexpr uint32_t kMaxTileBytes = 64u << 20;

struct Writer {
    std::vector<unsigned char> buf;
    void bytes(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        buf.insert(buf.end(), b, b + n);
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

struct Reader {
    const std::vector<unsigned char>& buf;
    size_t at = 0;
    bool bytes(void* p, size_t n) {
        if (buf.size() - at < n) return false;
        // An empty tile has no storage to copy into.
        if (n != 0) std::memcpy(p, buf.data() + at, n);
        at += n;
        return true;
    }
    template <class T>
    bool value(T& v) {
        return bytes(&v, sizeof v);
    }
};

}  // namespace

uint64_t cache_checksum(const unsigned char* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

bool write_cache(const std::filesystem::path& file, uint64_t hash, const BakedMesh& mesh) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.value(kFormat);
    w.value(hash);
    w.value(mesh.params);
    w.value(static_cast<uint32_t>(mesh.tiles.size()));
    for (const TileBlob& t : mesh.tiles) {
        w.value(static_cast<int32_t>(t.x));
        w.value(static_cast<int32_t>(t.y));
        w.value(static_cast<uint32_t>(t.data.size()));
        w.bytes(t.data.data(), t.data.size());
    }
    w.value(cache_checksum(w.buf.data(), w.buf.size()));

    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(w.buf.data()),
                       static_cast<std::streamsize>(w.buf.size())))
            return false;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

CacheRead read_cache(const std::filesystem::path& file, uint64_t hash, BakedMesh& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return CacheRead::missing;
    std::vector<unsigned char> buf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (buf.size() < sizeof(kMagic) + sizeof(uint32_t) + sizeof(uint64_t) * 2) return CacheRead::corrupt;
    uint64_t stored_sum = 0;
    std::memcpy(&stored_sum, buf.data() + buf.size() - sizeof stored_sum, sizeof stored_sum);
    if (cache_checksum(buf.data(), buf.size() - sizeof stored_sum) != stored_sum) return CacheRead::corrupt;

    Reader r{buf};
    char magic[8];
    uint32_t format = 0, count = 0;
    uint64_t stored_hash = 0;
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return CacheRead::corrupt;
    if (!r.value(format) || format != kFormat) return CacheRead::stale;
    if (!r.value(stored_hash)) return CacheRead::corrupt;
    if (stored_hash != hash) return CacheRead::stale;
    if (!r.value(out.params) || !r.value(count)) return CacheRead::corrupt;
    const size_t end = buf.size() - sizeof stored_sum;
    out.tiles.clear();
    for (uint32_t i = 0; i < count; ++i) {
        int32_t x = 0, y = 0;
        uint32_t size = 0;
        if (!r.value(x) || !r.value(y) || !r.value(size) || size > kMaxTileBytes || end - r.at < size)
            return CacheRead::corrupt;
        TileBlob t;
        t.x = x;
        t.y = y;
        t.data.resize(size);
        r.bytes(t.data.data(), size);
        out.tiles.push_back(std::move(t));
    }
    return r.at == end ? CacheRead::ok : CacheRead::corrupt;
}

}  // namespace engine::nav_detail
