// The nav-mesh cache file on raw bytes. The closing checksum and the input hash are set to match
// what the bytes claim, so damaged tiles get past the file's own checks and reach the tile checks
// that stand between the file and Detour; what is accepted answers a path query.
#include <cstring>
#include <fstream>

#include "fuzz_support.h"
#include "navigation/nav_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<engine::Engine> engine = iwfuzz::make_engine();
    std::vector<unsigned char> bytes(data, data + size);
    uint64_t hash = 0;
    // magic (8) + format (4) + hash (8) ... + checksum (8)
    if (bytes.size() >= 28) {
        std::memcpy(&hash, bytes.data() + 12, sizeof hash);
        const uint64_t sum = engine::nav_detail::cache_checksum(bytes.data(), bytes.size() - 8);
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
    }
    const auto file = iwfuzz::scratch_dir() / "fuzz.navmesh";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    engine::nav_detail::BakedMesh baked;
    if (engine::nav_detail::read_cache(file, hash, baked) != engine::nav_detail::CacheRead::ok) return 0;
    engine::nav_detail::State state(*engine);
    if (!state.install(baked)) return 0;

    // A path across the first tile's box, corner to corner.
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(state.mesh.get())->getTile(0);
    if (!tile || !tile->header) return 0;
    const float* lo = tile->header->bmin;
    const float* hi = tile->header->bmax;
    const float ext[3] = {2, 4, 2};
    dtPolyRef from = 0, to = 0;
    float a[3], b[3];
    state.query->findNearestPoly(lo, ext, &state.filter, &from, a);
    state.query->findNearestPoly(hi, ext, &state.filter, &to, b);
    if (!from || !to) return 0;
    int n = 0;
    state.query->findPath(from, to, a, b, &state.filter, state.polys.data(), &n,
                          static_cast<int>(state.polys.size()));
    if (n > 0) {
        int corners = 0;
        state.query->findStraightPath(a, b, state.polys.data(), n, state.straight.data(),
                                      state.straight_flags.data(), state.straight_refs.data(), &corners,
                                      static_cast<int>(state.straight_flags.size()));
    }
    return 0;
}
