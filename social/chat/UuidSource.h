#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace Platform {

// Where the chat's envelope and request ids come from: random version-4 UUIDs in the
// 36-character lower-case hyphenated form. One per run context; the shipped one is the
// headless source below, and a test may install a seeded one. Main thread only.
class UuidSource {
public:
    virtual ~UuidSource() = default;
    virtual std::string NewUuid() = 0;

    // The run's source, made on first use (a HeadlessUuidSource seeded by the system).
    static UuidSource& Current();
    static void Install(std::unique_ptr<UuidSource> source);
    // Shorthand for Current().NewUuid().
    static std::string Next();
};

// Version-4 UUIDs from a 64-bit generator: seeded, it repeats its sequence (tests); without a
// seed it takes one from the system's random device.
class HeadlessUuidSource final : public UuidSource {
public:
    explicit HeadlessUuidSource(std::optional<uint64_t> seed = std::nullopt);
    std::string NewUuid() override;

private:
    std::mt19937_64 generator;
};

}  // namespace Platform
