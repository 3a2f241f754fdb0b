#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/WebView.h"

namespace Platform {

// The shipped stand-in: shows nothing and records every address it was asked to open.
class HeadlessWebView final : public WebView {
public:
    void OpenURL(std::string_view url) override { opened.emplace_back(url); }

    std::vector<std::string> opened;
};

}  // namespace Platform
