#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace KestruneSDK {

// The SDK's time stamp and file helpers. Files live in the application's persistent data
// folder: the run's "saveDir" launch setting (the current folder when none is given). Only
// plain file names are accepted; a name that would reach outside that folder is refused with
// an error line. Nothing here throws. Main thread only.
class Utils final {
public:
    // Whole milliseconds from 1970-01-01 00:00 UTC to the run's wall clock, toward zero.
    static int64_t Timestamp();
    // The request signature: HMAC-SHA256 of the data's bytes keyed with the key text's bytes,
    // as 64 lower-case hex digits.
    static std::string SignString(std::string_view data, std::string_view secretKey);

    static std::string PersistentDataPath();
    static std::string GetFullPath(std::string_view filename);
    // The whole content, or null when the file does not exist or cannot be read.
    static std::optional<std::string> ReadFromFile(std::string_view filename);
    // Replaces the file; a crash while writing leaves the previous content.
    static void SaveToFile(std::string_view filename, std::string_view text);
    static int64_t ReadLongFromFile(std::string_view filename, int64_t defaultValue);
    static void DeleteFile(std::string_view filename);
    static bool IsFileExists(std::string_view filename);

    // The log preview of a file's content: line breaks written as \r and \n, cut at 200
    // characters followed by "...(truncated)".
    static std::string Preview(std::string_view content);
    // A name without folders, "." or "..", or control characters.
    static bool IsPlainFileName(std::string_view filename);
};

}  // namespace KestruneSDK
