#pragma once
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/async/Task.h"
#include "social/client/KestruneSocialException.h"
#include "social/client/Social.h"
#include "tests/social/client/SocialTestRun.h"

namespace TeamTest {

using KestruneSocial::Core::TeamOperationException;

inline size_t ErrorLines(const Engine::LogCapture& log, std::string_view tag) {
    size_t n = 0;
    for (const auto& e : log.Entries())
        n += e.level == Engine::LogLevel::Error && e.tag == tag;
    return n;
}

// The messages of the error lines written under `tag` (without the "<tag> " prefix), one per
// line, in order.
inline std::string ErrorText(const Engine::LogCapture& log, std::string_view tag) {
    const std::string prefix = "<" + std::string(tag) + "> ";
    std::string out;
    for (const auto& e : log.Entries()) {
        if (e.level != Engine::LogLevel::Error || e.tag != tag)
            continue;
        out += (e.text.rfind(prefix, 0) == 0 ? e.text.substr(prefix.size()) : e.text) + "\n";
    }
    return out;
}

// The failure of a faulted task as a team exception; an empty result (and a test failure) when
// the task did not fail so.
template <typename T>
std::optional<TeamOperationException> TeamFailure(const Engine::Async::Task<T>& task) {
    if (!task.IsFaulted()) {
        ADD_FAILURE() << "the task did not fail";
        return std::nullopt;
    }
    try {
        std::rethrow_exception(task.Exception());
    } catch (const TeamOperationException& e) {
        return e;
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a team failure: " << e.what();
    }
    return std::nullopt;
}

inline std::optional<TeamOperationException> Inner(const TeamOperationException& e) {
    try {
        if (e.InnerException())
            std::rethrow_exception(e.InnerException());
    } catch (const TeamOperationException& inner) {
        return inner;
    } catch (...) {
    }
    return std::nullopt;
}

inline std::string InnerMessage(const TeamOperationException& e) {
    try {
        if (e.InnerException())
            std::rethrow_exception(e.InnerException());
    } catch (const std::exception& inner) {
        return inner.what();
    }
    return {};
}

// Makes the answer's player (by default "me") the current player of the social client.
inline void SignIn(SocialTest::Run& run, std::string playerJson = R"({"social_id":"me"})") {
    run.Answer(200, std::move(playerJson));
    KestruneSocial::Social::Instance().Init(
        KestruneSocial::SocialConfig(KestruneSDK::KestruneEnvironment::Production));
    run.Settle();
}

}  // namespace TeamTest
