#pragma once

namespace Engine {
class Runtime;
}

namespace App {

// The social client as this program embeds it. When the run's deployment settings name a
// social backend ("kestruneSocialApiHost", KESTRUNE_SOCIAL_API_HOST or the SDK settings file's
// "socialApiHost"), Social::Init runs once the SDK core has its open answer; without one the
// run says so once and plays on. Call after scene 0 has loaded (the core stands in it); data
// without an SDK core starts nothing. The "social ..." script commands show and drive it.
// Main thread only.
void StartSocialClient(Engine::Runtime& runtime);

}  // namespace App
