#pragma once
#include <functional>

namespace KestruneSDK {

// The app store's in-app review prompt: one request at a time; the result (true only when the
// store's review flow completed) reaches `onResult` once, on the main thread. A request made
// while another runs is ignored and never answered. Main thread only.
class KestruneStoreReview final {
public:
    static void RequestReview(std::function<void(bool)> onResult);
    static bool IsRunning();
};

}  // namespace KestruneSDK
