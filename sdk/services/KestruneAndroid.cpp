/*
 * Hands the address unchanged to the platform web view's shared instance.
 */
#include "sdk/services/KestruneAndroid.h"

#include "platform/WebView.h"

namespace KestruneSDK {

void KestruneAndroid::openURLInWebView(std::string_view url) {
    Platform::WebView::Instance().OpenURL(url);
}

}  // namespace KestruneSDK
