#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemBrowser.h"

namespace Platform {

// The shipped stand-in: opens nothing and records every address it was handed.
class HeadlessSystemBrowser final : public SystemBrowser {
public:
    void OpenURL(std::string_view url) override { opened.emplace_back(url); }

    std::vector<std::string> opened;
};

}  // namespace Platform
