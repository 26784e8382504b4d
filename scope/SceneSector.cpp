#include "scope/SceneSector.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "scope/PYMSectorParser.h"
#include "scope/SectorScene.h"
#include "util/Files.h"

namespace {

// What makes two loads the same parse. The path keeps its spelling after
// being made absolute, since its extension decides the file's format.
struct SectorFileKey {
    std::string path;
    uint64_t size = 0;
    uint64_t digest = 0;
    bool operator==(const SectorFileKey&) const = default;
};

struct CachedSector {
    SectorFileKey key;
    std::weak_ptr<const SceneSector> sector;
};

// Holds no sector: the last scope to let one go frees it.
std::vector<CachedSector>& Cache()
{
    static std::vector<CachedSector> cache;
    return cache;
}

// The size and a 64-bit digest of the file's bytes, read in pieces so that no
// copy of a large file is held; nothing when it cannot be read. Modification
// times are too coarse to tell apart two writes in quick succession.
std::optional<SectorFileKey> KeyOf(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::nullopt;
    Result<FilePointer> opened = OpenRegularFile(path);
    if (!opened)
        return std::nullopt;
    std::FILE* file = opened.value().get();
    SectorFileKey key;
    key.path = absolute.lexically_normal().string();
    uint64_t hash = 0x9E3779B97F4A7C15ull;
    auto mix = [&hash](uint64_t word) {
        hash ^= word;
        hash *= 0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
    };
    std::vector<char> piece(1 << 16);
    while (true) {
        size_t count = std::fread(piece.data(), 1, piece.size(), file);
        key.size += count;
        size_t at = 0;
        for (; at + 8 <= count; at += 8) {
            uint64_t word;
            std::memcpy(&word, piece.data() + at, 8);
            mix(word);
        }
        for (; at < count; ++at)
            mix(static_cast<unsigned char>(piece[at]));
        if (count < piece.size())
            break;
    }
    if (std::ferror(file) != 0)
        return std::nullopt;
    mix(key.size);
    key.digest = hash;
    return key;
}

}  // namespace

Result<std::shared_ptr<const SceneSector>> LoadSceneSector(const std::string& path, const std::string& reportPath,
                                                           SectorParse parse, std::string* reportError)
{
    auto tellReport = [reportError](const PYMSectorParser& parser) {
        if (reportError != nullptr && !parser.GetReportStatus())
            *reportError = parser.GetReportStatus().error();
    };
    std::vector<CachedSector>& cache = Cache();
    std::erase_if(cache, [](const CachedSector& cached) { return cached.sector.expired(); });
    // A file that cannot be read goes to the parser all the same, which says why.
    std::optional<SectorFileKey> key = KeyOf(path);
    auto cached = key ? std::find_if(cache.begin(), cache.end(), [&key](const CachedSector& entry) { return entry.key == *key; })
                      : cache.end();
    // The report on disk describes the last file parsed; a shared load of
    // another file reads its file again for the report alone, so the report
    // never describes a file other than the one just loaded.
    static std::optional<SectorFileKey> reported;
    if (parse == SectorParse::Shared && cached != cache.end()) {
        if (std::shared_ptr<const SceneSector> shared = cached->sector.lock()) {
            if (!reportPath.empty() && reported != key) {
                PYMSectorData discarded;
                PYMSectorParser parser;
                static_cast<void>(parser.Parse(path, &discarded, reportPath));
                tellReport(parser);
                reported = parser.GetReportStatus() ? key : std::nullopt;
            }
            return shared;
        }
    }

    auto sector = std::make_shared<SceneSector>();
    {
        PYMSectorParser parser;
        bool parsed = parser.Parse(path, &sector->data, reportPath);
        tellReport(parser);
        if (!reportPath.empty())
            reported = parsed && parser.GetReportStatus() ? key : std::nullopt;
        if (!parsed)
            return Error{parser.GetLastError().message};
    }
    static uint64_t serials = 0;
    sector->serial = ++serials;
    sector->origin = {-sector->data.centre.x, -sector->data.centre.y};
    ConvertSectorToScene(sector->data, sector->origin);
    std::shared_ptr<const SceneSector> made = std::move(sector);
    if (cached != cache.end())
        cached->sector = made;
    else if (key)
        cache.push_back({*key, made});
    return made;
}
