#pragma once
#include <string>
#include <string_view>

namespace KestruneSocial {

// Lets the player report another player, a team or a chat message: opens the report server's
// page for the subject, with a signed token, in the system browser or the SDK's web view.
// Stateless. Main thread only.
class ReportManager final {
public:
    static const std::string& ReportPathProd();
    static const std::string& ReportPathDev();

    static void ReportPlayer(std::string_view targetSocialId);
    static void ReportTeam(std::string_view targetTeamId);
    // channel may be empty: the query then carries "&channel=" with no value.
    static void ReportMessage(std::string_view messageId, std::string_view channel);

private:
    struct Texts;
    static void Report(const Texts& texts, std::string_view id, const std::string& extraQuery);
    static std::string BuildReportUrl(std::string_view type, std::string_view extraQuery);
    static void OpenReportUrl(const std::string& url);
};

}  // namespace KestruneSocial
