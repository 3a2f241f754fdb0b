/*
 * Reads the wall of honors and grants new ones by POST requests to the social backend. A call goes
 * from the facade to the internal singleton, which wraps the caller's callbacks, has HonorWallOps
 * build the request routine and gives that to StartOnCore; the answer comes back through
 * HandleResponse. The facade passes its one onError for HTTP error answers and for other failures
 * alike, so its callers get a text and not the kind of failure.
 */
#include "social/client/HonorWall.h"

#include <memory>

#include "engine/Runtime.h"
#include "sdk/services/GenericNetworkManager.h"
#include "social/client/HonorWallInternal.h"
#include "social/client/HonorWallOps.h"
#include "social/client/SocialConst.h"
#include "social/client/SocialJson.h"

namespace KestruneSocial::HonorWall {
namespace {

// Both singletons sit in the runtime's statics rather than in C++ statics, so they belong to the
// run.
struct Slots {
    std::unique_ptr<HonorWall> wall;
    std::unique_ptr<HonorWallInternal> internal;
};

Slots& Instances() {
    return Engine::Runtime::Get().Statics<Slots>();
}

}  // namespace

HonorWall& HonorWall::Instance() {
    Slots& slots = Instances();
    if (!slots.wall)
        slots.wall.reset(new HonorWall());
    return *slots.wall;
}

void HonorWall::GetHonors(std::function<void(const std::optional<HonorWallResponse>&)> onSuccess,
                          ErrorCallback onError) {
    HonorWallInternal::GetInstance().GetHonors(std::move(onSuccess), onError, onError);
}

void HonorWall::GrantHonor(int32_t honorId, std::function<void()> onSuccess,
                           ErrorCallback onError) {
    HonorWallInternal::GetInstance().GrantHonor(honorId, std::move(onSuccess), onError, onError);
}

HonorWallInternal& HonorWallInternal::GetInstance() {
    Slots& slots = Instances();
    if (!slots.internal)
        slots.internal = std::make_unique<HonorWallInternal>();
    return *slots.internal;
}

void HonorWallInternal::GetHonors(
    std::function<void(const std::optional<HonorWallResponse>&)> onSuccess, ErrorCallback onFailed,
    ErrorCallback onError) {
    // The answer may come after this method has returned, so the callbacks are captured by copy.
    // The inner lambda can hold a reference, since HandleResponse calls it before returning.
    auto answered = [onSuccess, onError](KestruneSDK::GenericResponse<HonorWallResponse> r) {
        HandleResponse<HonorWallResponse>(
            &r,
            [&onSuccess](std::optional<HonorWallResponse> honors) {
                if (onSuccess)
                    onSuccess(honors);
            },
            onError);
    };
    // onError goes in twice: once for failures during the request, once for StartOnCore, which
    // needs it when there is no core and the routine is dropped.
    StartOnCore(honorWallOps.GetHonors(answered, FailedMessage(onFailed), onError), onError,
                "HonorWall");
}

void HonorWallInternal::GrantHonor(int32_t honorId, std::function<void()> onSuccess,
                                   ErrorCallback onFailed, ErrorCallback onError) {
    auto answered = [onSuccess, onError](KestruneSDK::GenericResponse<HonorWallGrantResponse> r) {
        // A 200 and a 201 both end in this lambda, so either counts as granted.
        HandleResponse<HonorWallGrantResponse>(
            &r,
            [&onSuccess](std::optional<HonorWallGrantResponse>) {
                if (onSuccess)
                    onSuccess();
            },
            onError);
    };
    StartOnCore(honorWallOps.GrantHonor(honorId, answered, FailedMessage(onFailed), onError),
                onError, "HonorWall");
}

Engine::Routine HonorWallOps::GetHonors(Callback<HonorWallResponse> onResponse,
                                        RequestCallback onFailedResponse,
                                        ErrorCallback onError) const {
    KestruneSocial::Model::SocialBaseData request;
    return KestruneSDK::GenericNetworkManager<HonorWallResponse>().PostWithResponseSocial(
        Endpoints().HonorWallEp, PrepareBodyJson(request), std::move(onResponse),
        std::move(onError), 0, false, std::move(onFailedResponse));
}

Engine::Routine HonorWallOps::GrantHonor(int32_t honorId,
                                         Callback<HonorWallGrantResponse> onResponse,
                                         RequestCallback onFailedResponse,
                                         ErrorCallback onError) const {
    // Honor 7, for example, is sent as an "id" of 7 beside the members of the base data.
    HonorWallGrantRequest request;
    request.id = honorId;
    return KestruneSDK::GenericNetworkManager<HonorWallGrantResponse>().PostWithResponseSocial(
        Endpoints().HonorWallGrantEp, PrepareBodyJson(request), std::move(onResponse),
        std::move(onError), 0, false, std::move(onFailedResponse));
}

}  // namespace KestruneSocial::HonorWall
