/*
 * Builds the address of a report page and opens it. The three public calls differ in their texts
 * and in the query part that names the subject; all go through Report, which turns away an empty
 * id, then has BuildReportUrl assemble the address and OpenReportUrl show it. The remote config
 * switches are read anew for each report, and a refused report sends a different event from an
 * opened one.
 */
#include "social/client/ReportManager.h"

#include "platform/SystemBrowser.h"
#include "sdk/services/Kestrune.h"
#include "sdk/services/KestruneAndroid.h"
#include "sdk/services/KestruneCore.h"
#include "sdk/services/KestruneLog.h"
#include "sdk/services/MonitoringUtils.h"
#include "sdk/services/Params.h"
#include "sdk/services/RemoteConfig.h"
#include "social/client/JwtHelper.h"
#include "social/client/Social.h"
#include "social/client/SocialConst.h"
#include "social/client/UrlText.h"

namespace KestruneSocial {

// What varies between the kinds of report: two event names, the log text and the type value. The
// views point at string literals, so they stay valid for the whole run.
struct ReportManager::Texts {
    std::string_view emptyIdEvent;
    std::string_view emptyIdError;
    std::string_view type;
    std::string_view reportedEvent;
};

namespace {

void SendEvent(std::string_view name) {
    const int32_t level = KestruneSDK::MonitoringUtils::GetInstance().CurrentLevelOrEmpty().level;
    KestruneSDK::Kestrune::Event(name, level, KestruneSDK::Params::New(), "");
}

}  // namespace

const std::string& ReportManager::ReportPathProd() {
    return SocialConst::ReportPath();
}
const std::string& ReportManager::ReportPathDev() {
    return SocialConstDev::ReportPath();
}

void ReportManager::ReportPlayer(std::string_view targetSocialId) {
    static constexpr Texts texts{"player_report_null_id", "targetSocialId is null or empty",
                                 "player", "player_reported"};
    Report(texts, targetSocialId, "target_social_id=" + UrlText::EscapeQueryValue(targetSocialId));
}

void ReportManager::ReportTeam(std::string_view targetTeamId) {
    static constexpr Texts texts{"team_report_null_id", "targetTeamId is null or empty", "team",
                                 "team_reported"};
    Report(texts, targetTeamId, "team_id=" + UrlText::EscapeQueryValue(targetTeamId));
}

void ReportManager::ReportMessage(std::string_view messageId, std::string_view channel) {
    static constexpr Texts texts{"message_report_null_id", "messageId is null or empty", "message",
                                 "message_reported"};
    // Only messageId is checked for being empty. Message m1 in channel team gives
    // message_id=m1&channel=team.
    Report(texts, messageId,
           "message_id=" + UrlText::EscapeQueryValue(messageId) +
               "&channel=" + UrlText::EscapeQueryValue(channel));
}

void ReportManager::Report(const Texts& texts, std::string_view id, const std::string& extraQuery) {
    if (id.empty()) {
        SendEvent(texts.emptyIdEvent);
        KestruneSDK::KestruneLog::LogError("ReportManager", texts.emptyIdError);
        return;
    }
    OpenReportUrl(BuildReportUrl(texts.type, extraQuery));
    // Sent once the open call has returned, so it records that the page was requested, not that
    // the player completed a report.
    SendEvent(texts.reportedEvent);
}

std::string ReportManager::BuildReportUrl(std::string_view type, std::string_view extraQuery) {
    // Both this switch and the web view one default to false, which selects the production path
    // and the system browser.
    const bool dev =
        KestruneSDK::RemoteConfig::GetInstance().GetBool("kestrune_report_dev_enabled", false);
    KestruneSDK::KestruneCore* core = KestruneSDK::KestruneCore::Instance();
    const Model::Player player = Social::Instance().GetPlayer();
    const std::string token = Chat::Util::JwtHelper::GenerateJwtToken(
        core ? core->userId : std::string(), core ? core->gameID : std::string(),
        core ? core->gameSecret : std::string(), player.socialId.value_or(std::string()));
    // extraQuery goes in unchanged, so callers must escape its values beforehand. Reporting player
    // p7 yields the path followed by ?target_social_id=p7&type=player&token= and the token.
    return (dev ? ReportPathDev() : ReportPathProd()) + "?" + std::string(extraQuery) +
           "&type=" + UrlText::EscapeQueryValue(type) + "&token=" + token;
}

void ReportManager::OpenReportUrl(const std::string& url) {
    if (KestruneSDK::RemoteConfig::GetInstance().GetBool("kestrune_report_webview_enabled",
                                                         false)) {
        KestruneSDK::KestruneAndroid::openURLInWebView(url);
    } else {
        Platform::SystemBrowser::Instance().OpenURL(url);
    }
}

}  // namespace KestruneSocial
