/*
 * Exercises the SDK's small helpers: the timestamp, the files in the save folder, the shortened
 * preview for log lines and the reading of a whole number from a file. File problems are not
 * thrown at the caller: a read returns no value or the given default, a refused save writes
 * nothing, and the reason appears in the log. Tests that touch files create a Run first, since its
 * temporary folder is the save folder.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/Utils.h"
#include "tests/sdk/services/SdkTestRun.h"

using KestruneSDK::Utils;

TEST(Utils, TimestampIsWholeMillisecondsSince1970) {
    SdkTest::Run run;
    run.runtime->Clock().SetUnixMilliseconds(1000);
    EXPECT_EQ(Utils::Timestamp(), 1000);
    // The clock counts 10,000 ticks to the millisecond, so a single tick more would give 1001.
    run.runtime->Clock().Advance(9'999);  // 0.9999 ms more: truncated
    EXPECT_EQ(Utils::Timestamp(), 1000);
}

TEST(Utils, FilesRoundTripInTheSaveFolder) {
    SdkTest::Run run;
    run.AddCore();
    KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
    EXPECT_FALSE(Utils::ReadFromFile("absent").has_value());
    Utils::SaveToFile("note", "first");
    // The second save replaces the first text instead of appending to it, and the line break must
    // reach the disk byte for byte.
    Utils::SaveToFile("note", "line1\r\nline2");
    EXPECT_EQ(TestSupport::ReadFile(run.dir.File("note")), "line1\r\nline2");

    Engine::LogCapture log;
    EXPECT_EQ(Utils::ReadFromFile("note"), "line1\r\nline2");
    // The preview writes line breaks as escapes, which keeps the log entry on one line.
    EXPECT_TRUE(
        log.Contains("<ReadFromFile> Read file 'note'. Content preview: 'line1\\r\\nline2'"));

    Utils::DeleteFile("note");
    EXPECT_FALSE(Utils::IsFileExists("note"));
    Utils::SaveToFile("", "x");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Refused file name"));
}

TEST(Utils, PreviewCutsLongContent) {
    std::string content(250, 'a');
    EXPECT_EQ(Utils::Preview(content), std::string(200, 'a') + "...(truncated)");
    EXPECT_EQ(Utils::Preview(""), "");
    // The limit is 200 characters, and text of exactly that length is left whole, with no suffix.
    EXPECT_EQ(Utils::Preview(std::string(200, 'b')), std::string(200, 'b'));
}

TEST(Utils, ReadLongFromFileTakesTrimmedWholeNumbersOnly) {
    SdkTest::Run run;
    run.AddCore();
    KestruneSDK::KestruneLog::UpdateLogLevel(KestruneSDK::KestruneLogLevel::Debug);
    struct Case {
        const char* content;  // null: no file
        int64_t expected;
        const char* error;
    };
    // Text made of white space alone is reported as empty, not as an invalid number, and a missing
    // file gets the same message with an empty raw part. The value -9000000000 does not fit 32
    // bits.
    const Case cases[] = {
        {"42\n", 42, nullptr},
        {" -9000000000 ", -9'000'000'000, nullptr},
        {"abc", -1, "File 'n' contains invalid long. Raw: 'abc'"},
        {"4.5", -1, "contains invalid long"},
        {"  \n", -1, "File 'n' is null/empty/whitespace. Raw: '  \n'"},
        {nullptr, -1, "File 'n' is null/empty/whitespace. Raw: ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "(no file)");
        // Removes what the case before wrote, so that the null case really finds no file.
        Utils::DeleteFile("n");
        if (c.content)
            Utils::SaveToFile("n", c.content);
        Engine::LogCapture log;
        EXPECT_EQ(Utils::ReadLongFromFile("n", -1), c.expected);
        if (c.error) {
            EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.error));
        }
    }
}

TEST(Utils, FileNamesCannotLeaveTheSaveFolder) {
    for (const char* name : {"../up", "a/b", "..", ".", "c\\d", "bad\nname"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Utils::IsPlainFileName(name));
    }
    EXPECT_TRUE(Utils::IsPlainFileName("KESTRUNE_REMOTE_CONFIG_DATA"));
    SdkTest::Run run;
    Utils::SaveToFile("../escaped", "x");
    // The refused name would have landed one level above the save folder, so that is where the
    // test looks.
    EXPECT_FALSE(std::filesystem::exists(run.dir.Path().parent_path() / "escaped"));
}
