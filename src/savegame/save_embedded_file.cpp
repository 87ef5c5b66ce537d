/*
 * Carries fortress design files inside a saved game and writes them back to disk on load. The
 * statistics records and the game kind decide which file names belong to a game. Saving reads each
 * file into a chunk; loading parses the chunks, collects them in SavedGameFiles and keeps those
 * the game names. Sound and Complete answer without touching the disk, so they can be asked before
 * Restore replaces files.
 */
#include "savegame/save_embedded_file.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "fort/carried_design.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"
#include "savegame/save_chunk.h"

namespace velmora {

namespace {
constexpr int kGameKindCareer = 1;
constexpr int kGameKindSetup = 2;
// The fortress file path of a statistics record: bytes 113..144, read no
// further than the field even when its NUL is missing.
constexpr size_t kFortPathOffset = 113;
constexpr size_t kFortPathSize = 32;

std::string FortFileNameOf(std::span<const uint8_t> records, int player) {
    const size_t at = size_t(player) * kScoreRecordSize + kFortPathOffset;
    // Tested before the offset is used, since a negative player makes it wrap to a huge value.
    // Player 0 needs at least 113 + 32 = 145 bytes; with fewer, the name is empty.
    if (player < 0 || player >= kScorePlayerCount || records.size() < at + kFortPathSize) return {};
    const char* text = reinterpret_cast<const char*>(records.data() + at);
    return std::string(text, strnlen(text, kFortPathSize));
}

template <size_t N>
bool OneOf(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (strcasecmp(n, name.c_str()) == 0) return true;
    return false;
}
}  // namespace

// A closed list of names. ParseEmbeddedFile refuses others, so a record cannot choose an arbitrary
// path to overwrite.
bool IsEmbeddableName(const std::string& name) { return OneOf(kSetupFortFiles, name) || OneOf(kCareerFortFiles, name); }

std::vector<std::string> EmbeddedFileNamesOf(int gameKind, std::span<const uint8_t> records, uint8_t localPlayer) {
    std::vector<std::string> names;
    if (gameKind == kGameKindSetup) {
        // Only the slots that play have their fortress copied at the start
        // (their record then names the copy); an empty slot has no file.
        for (int slot = 0; slot < 4; ++slot)
            if (strcasecmp(FortFileNameOf(records, slot).c_str(), kSetupFortFiles[slot]) == 0)
                names.emplace_back(kSetupFortFiles[slot]);
    } else if (gameKind == kGameKindCareer) {
        // A career game looks at the local player alone and compares the name exactly, whereas the
        // setup branch ignores case and ties each slot to its own file name. Other game kinds
        // carry no files.
        const std::string local = FortFileNameOf(records, localPlayer);
        for (const char* n : kCareerFortFiles)
            if (local == n) names.emplace_back(n);
    }
    return names;
}

std::vector<std::string> EmbeddedFileNames() {
    // Without a score there are no records, so the names read as empty and none match.
    if (!Score) return EmbeddedFileNamesOf(GameKind, {}, 0);
    const std::span<const uint8_t> records(&Score->records[0][0], sizeof Score->records);
    return EmbeddedFileNamesOf(GameKind, records, Score->localPlayer);
}

bool EmbeddedFilesRequired(int gameKind) { return gameKind == kGameKindSetup; }

// Only career files have their content judged, against the mission in the header; other names pass
// whatever their data.
bool EmbeddedFileSound(const EmbeddedFile& file, const SaveHeaderRecord& game) {
    return !OneOf(kCareerFortFiles, file.name) || CareerStartTakesDesign(file.data, game.Mission());
}

// The output is first written after the file has been read, closed and judged, so each failing
// return leaves the writer unchanged.
EmbedResult PackEmbeddedFile(const char* name, const SaveHeaderRecord& game, ByteWriter& out) {
    FileSystem* fs = GameFileSystem();
    if (!fs) return EmbedResult::kFailed;
    GameFile* file = fs->OpenFile(name, "rb", __FILE__, __LINE__);
    if (!file) return EmbedResult::kNotOpened;
    std::vector<uint8_t> data;
    bool ok = file->ReadAll(data);
    if (ok) NotifyFileRead(file, long(data.size()));
    fs->CloseFile(&file);
    // The same test RestoreEmbeddedFile applies, so a design that could not be loaded is refused
    // while saving.
    if (ok && !EmbeddedFileSound(EmbeddedFile{name, data}, game)) return EmbedResult::kNotSound;
    // Counts the closing NUL, which is stored too. A 3-letter name with 100 data bytes gives 6 + 4
    // + 100 = 110.
    const size_t nameLength = std::strlen(name) + 1;
    // The name must fit 16 bits and the whole record 32 bits. The limit is subtracted rather than
    // the sizes added, so the test itself cannot overflow.
    if (!ok || nameLength > 0xFFFF || data.size() > 0xFFFFFFFFu - kEmbeddedHeadSize - nameLength)
        return EmbedResult::kFailed;
    SaveChunkHeader h;
    h.type = kChunkEmbeddedFile;
    h.count = 1;
    h.size = uint32_t(kEmbeddedHeadSize + nameLength + data.size());
    WriteChunkHeader(out, h);
    out.U16(uint16_t(nameLength));
    out.U32(uint32_t(data.size()));
    out.Append(name, nameLength);
    out.Append(data.data(), data.size());
    return EmbedResult::kPacked;
}

// The name is filled in before the last tests, so the output is usable only after a true result.
bool ParseEmbeddedFile(std::span<const uint8_t> record, EmbeddedFile* out) {
    ByteReader in(record);
    uint16_t nameLength = in.U16();
    uint32_t dataSize = in.U32();
    if (!in.ok() || nameLength < 1) return false;
    // Added in 64 bits so that a huge data size cannot wrap round to a match. The sum must be
    // exact: trailing bytes are refused as well as missing ones.
    if (uint64_t(kEmbeddedHeadSize) + nameLength + dataSize != record.size()) return false;
    auto name = in.Bytes(nameLength);
    if (name.back() != 0) return false;
    out->name.assign(reinterpret_cast<const char*>(name.data()), nameLength - 1);
    // Refuses a NUL inside the name, where the stored length and the C string passed to the file
    // system would disagree.
    if (out->name.size() != std::strlen(out->name.c_str())) return false;
    if (!IsEmbeddableName(out->name)) return false;
    out->data = in.Bytes(dataSize);
    return in.ok();
}

// Writes to a temporary name and renames it at the end, so a failed write does not destroy a file
// already standing under the real name.
bool RestoreEmbeddedFile(const EmbeddedFile& file, const SaveHeaderRecord& game) {
    FileSystem* fs = GameFileSystem();
    if (!fs || !EmbeddedFileSound(file, game)) return false;
    const std::string temporary = file.name + ".tmp";
    GameFile* out = fs->OpenFile(temporary.c_str(), "wb", __FILE__, __LINE__);
    if (!out) return false;
    // Empty data has nothing to write and counts as the one item written; otherwise the whole data
    // is a single item, so 1 means complete.
    size_t written = file.data.empty() ? 1 : out->Write(file.data.data(), file.data.size(), 1);
    if (!file.data.empty()) NotifyFileWrite(out, long(file.data.size()));
    // Has to be asked before CloseFile, which ends the use of the handle.
    const bool clean = out->Error() == 0;
    fs->CloseFile(&out);
    // The rename is reached only if the write succeeded; otherwise the temporary file is removed
    // below.
    const bool ok = written == 1 && clean && fs->RenameLooseFile(temporary.c_str(), file.name.c_str());
    if (!ok) fs->RemoveLooseFile(temporary.c_str());
    return ok;
}

// A later statistics chunk replaces an earlier one, and chunks that do not parse are skipped
// silently. The statistics are kept as a view of the body, so that memory must outlive this
// object.
void SavedGameFiles::Add(const SaveChunkHeader& header, std::span<const uint8_t> body) {
    if (header.type == kChunkStatistics && header.count == 1 && header.size == kStatisticsRecordSize)
        statistics_ = body;
    EmbeddedFile file;
    if (header.type == kChunkEmbeddedFile && header.count == 1 && ParseEmbeddedFile(body, &file))
        carried_.push_back(file);
}

std::vector<std::string> SavedGameFiles::NamesOf(const SaveHeaderRecord& game) const {
    constexpr size_t kPlayerRecords = size_t(kScorePlayerCount) * kScoreRecordSize;
    if (statistics_.size() < 1 + kPlayerRecords) return {};
    // Byte 0 is the local slot, so the player records start at byte 1.
    return EmbeddedFileNamesOf(game.gameKind, statistics_.subspan(1, kPlayerRecords), statistics_[0]);
}

// Keeps the order of the chunks and does not merge duplicates: with two files of one name, Restore
// writes both and the later one remains.
std::vector<EmbeddedFile> SavedGameFiles::Named(const SaveHeaderRecord& game) const {
    const std::vector<std::string> names = NamesOf(game);
    std::vector<EmbeddedFile> named;
    for (const EmbeddedFile& file : carried_) {
        const auto same = [&](const std::string& n) { return strcasecmp(n.c_str(), file.name.c_str()) == 0; };
        if (std::any_of(names.begin(), names.end(), same)) named.push_back(file);
    }
    return named;
}

// Judges only files the game names, so an unrelated carried file cannot fail the save, and having
// none passes.
bool SavedGameFiles::Sound(const SaveHeaderRecord& game) const {
    for (const EmbeddedFile& file : Named(game))
        if (!EmbeddedFileSound(file, game)) return false;
    return true;
}

// Asks the opposite question to Named: whether each needed name has a carried file, for the game
// kind that requires them.
bool SavedGameFiles::Complete(const SaveHeaderRecord& game) const {
    if (!EmbeddedFilesRequired(game.gameKind)) return true;
    const std::vector<EmbeddedFile> named = Named(game);
    for (const std::string& needed : NamesOf(game)) {
        const auto same = [&](const EmbeddedFile& f) { return strcasecmp(f.name.c_str(), needed.c_str()) == 0; };
        if (std::none_of(named.begin(), named.end(), same)) return false;
    }
    return true;
}

// One failed file does not stop the rest; the result counts those actually put in place.
int SavedGameFiles::Restore(const SaveHeaderRecord& game) const {
    int written = 0;
    for (const EmbeddedFile& file : Named(game)) written += RestoreEmbeddedFile(file, game) ? 1 : 0;
    return written;
}

}  // namespace velmora
