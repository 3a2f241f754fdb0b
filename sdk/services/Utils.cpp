/*
 * Signs text, reads the clock and keeps small files in one folder. Reading, saving and deleting
 * first pass the name through Refuse and only then build a path with GetFullPath, which does no
 * checking of its own. ReadLongFromFile builds on ReadFromFile and adds parsing with a default. No
 * state is held here: the folder is asked from the current runtime at every call, so the same name
 * can lead to another file once the runtime changes.
 */
#include "sdk/services/Utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/Runtime.h"
#include "sdk/services/Crypto.h"
#include "sdk/services/InvariantNumber.h"
#include "sdk/services/KestruneLog.h"

namespace KestruneSDK {
namespace {

namespace fs = std::filesystem;

// True means refused and already logged, so the caller must return without touching the file
// system.
bool Refuse(std::string_view tag, std::string_view filename) {
    if (Utils::IsPlainFileName(filename))
        return false;
    KestruneLog::LogError(tag, "Refused file name '" + std::string(filename) +
                                   "': only plain names inside the data folder are allowed");
    return true;
}

}  // namespace

std::string Utils::SignString(std::string_view data, std::string_view secretKey) {
    return Crypto::HmacSha256Hex(data, secretKey);
}

int64_t Utils::Timestamp() {
    if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
        return runtime->Clock().UnixMilliseconds();
    }
    // Without a current runtime the system clock is used: ticks since the Unix epoch, with the
    // integer division dropping the part of a millisecond.
    return (Engine::WallClock::SystemUtcNow() - Engine::UnixEpochDateTicks) /
           Engine::DateTicksPerMillisecond;
}

std::string Utils::PersistentDataPath() {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    std::string folder = runtime ? runtime->Setting("saveDir") : std::string();
    return folder.empty() ? std::string(".") : folder;
}

std::string Utils::GetFullPath(std::string_view filename) {
    // The name must be checked before this: joining paths with std::filesystem lets an absolute
    // name replace the folder, and ".." would climb out of it.
    return (fs::path(PersistentDataPath()) / fs::path(std::string(filename))).string();
}

bool Utils::IsPlainFileName(std::string_view filename) {
    if (filename.empty() || filename == "." || filename == "..")
        return false;
    for (char c : filename) {
        // The cast lets UTF-8 names through: where char is signed, their bytes from 0x80 up would
        // be negative and count as control characters.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

std::string Utils::Preview(std::string_view content) {
    std::string escaped;
    escaped.reserve(content.size());
    for (char c : content) {
        if (c == '\r') {
            escaped += "\\r";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    // The limit is measured in bytes after escaping, so 150 line feeds become 300 bytes and are
    // cut.
    if (escaped.size() <= 200)
        return escaped;
    // If bytes 199 to 201 hold one three-byte character, the byte at 200 is a continuation byte
    // and the cut moves back to 199, leaving that character out whole.
    size_t cut = 200;
    // Never split a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(escaped[cut]) & 0xC0) == 0x80)
        --cut;
    return escaped.substr(0, cut) + "...(truncated)";
}

std::optional<std::string> Utils::ReadFromFile(std::string_view filename) {
    constexpr std::string_view tag = "ReadFromFile";
    if (Refuse(tag, filename))
        return std::nullopt;
    std::string path = GetFullPath(filename);
    KestruneLog::Log(tag, "filename: " + std::string(filename) + " path: " + path);
    std::error_code ec;
    // A folder with this name also counts as not found.
    if (!fs::is_regular_file(path, ec)) {
        KestruneLog::Log(tag, "File not found: " + path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    // The stream is in a failed state here when the file could not be opened. Copying an empty
    // file sets the fail bit on content instead, so it passes this test and gives an empty string,
    // not null.
    if (!in && !in.eof()) {
        KestruneLog::LogError(tag, "Failed to read file '" + std::string(filename) + "'");
        return std::nullopt;
    }
    std::string text = content.str();
    KestruneLog::LogBody(tag, "Read file '" + std::string(filename) + "'. Content preview: '",
                         Preview(text), "'");
    return text;
}

void Utils::SaveToFile(std::string_view filename, std::string_view text) {
    constexpr std::string_view tag = "SaveToFile";
    if (Refuse(tag, filename))
        return;
    std::string path = GetFullPath(filename);
    KestruneLog::LogBody(tag, "filename: " + std::string(filename) + "text: ", text,
                         "path: " + path);
    // The text goes to a neighbour file first and is renamed over the target only once complete.
    // Staying in the same folder keeps the rename within one file system.
    std::string temporary = path + ".tmp";
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Closing before the test flushes the buffer, so an error that appears only then, such as
        // a full disk, is still noticed.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            KestruneLog::LogError(tag, "Failed to write file '" + std::string(filename) + "'");
            return;
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        KestruneLog::LogError(
            tag, "Failed to write file '" + std::string(filename) + "': " + ec.message());
    }
}

int64_t Utils::ReadLongFromFile(std::string_view filename, int64_t defaultValue) {
    constexpr std::string_view tag = "ReadLongFromFile";
    std::optional<std::string> text = ReadFromFile(filename);
    // A refused, missing or unreadable file becomes empty text here and ends like a blank one,
    // with an error line and the default.
    std::string raw = text.value_or("");
    if (raw.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        KestruneLog::LogError(tag, "File '" + std::string(filename) +
                                       "' is null/empty/whitespace. Raw: '" + raw + "'");
        return defaultValue;
    }
    if (auto value = InvariantNumber::ParseInt64(raw))
        return *value;
    KestruneLog::LogError(
        tag, "File '" + std::string(filename) + "' contains invalid long. Raw: '" + raw + "'");
    return defaultValue;
}

void Utils::DeleteFile(std::string_view filename) {
    constexpr std::string_view tag = "DeleteFile";
    if (Refuse(tag, filename))
        return;
    std::string path = GetFullPath(filename);
    std::error_code ec;
    // Deleting a file that is not there is no error and logs nothing.
    if (!fs::exists(path, ec))
        return;
    if (!fs::remove(path, ec) || ec) {
        KestruneLog::LogError(
            tag, "Failed to delete file '" + std::string(filename) + "': " + ec.message());
        return;
    }
    KestruneLog::Log(tag, "filename: " + std::string(filename) + " path: " + path);
}

bool Utils::IsFileExists(std::string_view filename) {
    // Unlike the other file calls, a bad name gives a quiet false with no error line.
    if (!IsPlainFileName(filename))
        return false;
    std::error_code ec;
    return fs::is_regular_file(GetFullPath(filename), ec);
}

}  // namespace KestruneSDK
