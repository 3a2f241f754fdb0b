/*
 * Turns coins touching the trigger into a saved fill and pays out when the fill reaches its
 * maximum. OnContactBegin drives it: it adds the coin's progress, clamps, shows and saves the
 * fill, then starts the tween that shrinks the coin away. The payout is checked next and the speed
 * look last, so the look follows the fill left after a payout. hitCoins and hitLives are parallel
 * lists that keep a coin from being counted twice while it shrinks, so an entry must enter or
 * leave both together.
 */
#include "game/board/MachineInGame.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/PreferenceStore.h"
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Contact.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/board/Coin.h"
#include "game/boot/ABManager.h"
#include "game/economy/ScoreManager.h"
#include "game/format/NumberText.h"
#include "game/screens/UIManager.h"

namespace Rotamint {
namespace {

constexpr std::string_view LogTag = "MachineInGame";
constexpr float PulseTime = 0.2f;
constexpr float CoinPulse = 1.1f;
constexpr float RewardPulse = 1.05f;
constexpr float SwallowTime = 1;
constexpr float RewardRise = 1.5f;
constexpr float RewardRiseTime = 3;
constexpr float FastSpeed = 2;
constexpr float NormalSpeed = 1;
constexpr float FastEmission = 10;
constexpr float GeneralEmission = 3;

// A float as its shortest decimal text, never with an exponent, so that the saved fill reads
// back with the decimal parse.
std::string FloatText(float value) {
    // The buffer holds the longest fixed form of a float: the largest has 39 digits, and tiny ones
    // need about 48 characters with their leading zeros. If the conversion failed, the "0" would
    // be read back as an empty meter.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return result.ec == std::errc{} ? std::string(buffer, result.ptr) : std::string("0");
}

// Both steps aim at scales built from the rest scale, not from the present one, so overlapping
// pulses cannot add up. With CoinPulse a rest scale of 2 goes to 2.2 and back in 0.4 seconds.
void Pulse(Engine::Object& object, Engine::Vector3 rest, float factor) {
    Engine::Tweens::NewSequence()
        .Append(
            Engine::Tweens::Scale(object, rest * factor, PulseTime).SetEase(Engine::Ease::Linear))
        .Append(Engine::Tweens::Scale(object, rest, PulseTime).SetEase(Engine::Ease::Linear));
}

}  // namespace

MachineInGame* MachineInGame::Instance() {
    return Engine::InstanceOf<MachineInGame>().Get();
}

void MachineInGame::OnWake() {
    Engine::Ref<MachineInGame>& slot = Engine::InstanceOf<MachineInGame>();
    // The first instance keeps the slot. A later one destroys its own object and leaves before it
    // could replace the first.
    if (MachineInGame* current = slot.Get(); current && current != this) {
        Engine::Destroy(GetObject());
        return;
    }
    slot = this;
}

void MachineInGame::OnStart() {
    const std::string saved = Prefs().GetString(CurrentVolumeKey, "0");
    // The finite check matters because a NaN would pass the clamp in UpdateText, where every
    // comparison with it is false, and then be cast to an integer.
    if (std::optional<float> fill = NumberText::ParseDecimalFloat(saved);
        fill && std::isfinite(*fill)) {
        currentVolume = *fill;
    } else {
        currentVolume = 0;
        Engine::Log::Warning(LogTag, "the saved fill '" + saved + "' is not a number; 0 is used");
    }
    // This also clamps the loaded fill. A fill saved at the maximum is not paid here but when the
    // next coin is counted.
    UpdateText();
    if (const Engine::UI::Text* text = rewardFloatingText.Get())
        _rewardFloatingTextStartPoint = text->GetTransform().localPosition;
    // The rest scales are read once, and each pulse returns to them.
    _startScale = GetTransform().localScale;
    if (const Engine::Object* body = mainMachine.Get())
        _mainMachineStartScale = body->GetTransform().localScale;
}

void MachineInGame::UpdateText() {
    // OnContactBegin saves after this clamp, so what a coin pushes past the maximum is dropped: at
    // 98 of 100, a coin worth 5 leaves 100, not 103.
    if (currentVolume >= maxVolume)
        currentVolume = maxVolume;
    // Rounding down keeps a nearly full meter from looking full: 99.6 shows as %99.
    if (Engine::UI::Text* text = progressText.Get())
        text->text = "%" + std::to_string(static_cast<int64_t>(std::floor(currentVolume)));
}

void MachineInGame::Save() {
    Prefs().SetString(CurrentVolumeKey, FloatText(currentVolume));
}

void MachineInGame::OnContactBegin(const Engine::Contact& contact) {
    if (!contact.isTrigger || !contact.other || !contact.other->CompareTag(Coin::Tag))
        return;
    Coin* coin = contact.other->GetComponent<Coin>();
    if (!coin)
        return;
    // Entries whose coin left without finishing its swallow are dropped first.
    for (size_t i = hitCoins.size(); i-- > 0;) {
        const Engine::Object* listed = hitCoins[i].Get();
        const Coin* held = listed ? listed->GetComponent<Coin>() : nullptr;
        // Life() tells the coin's present use from the one that was listed, so a coin reused from
        // the pool can be counted again. Walking from the end keeps the indices still to be
        // visited valid after an erase.
        if (!held || held->Life() != hitLives[i] || !held->isInGame) {
            hitCoins.erase(hitCoins.begin() + static_cast<ptrdiff_t>(i));
            hitLives.erase(hitLives.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    Engine::Object& swallowed = coin->GetObject();
    // A coin can touch the trigger again during the second it takes to shrink. While it is listed,
    // such a contact adds nothing.
    for (const Engine::Ref<Engine::Object>& listed : hitCoins) {
        if (listed.Get() == &swallowed)
            return;
    }

    currentVolume += coin->progressForMachine;
    MainMachineScale();
    UpdateText();
    Save();

    hitCoins.emplace_back(&swallowed);
    hitLives.push_back(coin->Life());
    Engine::Ref<Coin> held = coin;
    // The callback uses a bare this, so the tween is linked to the machine. The coin is held by a
    // Ref instead and looked up again, as it may be gone when the second is over.
    Engine::Tweens::Scale(swallowed, 0, SwallowTime)
        .OnComplete([this, held] {
            Coin* c = held.Get();
            if (!c)
                return;
            // The address is taken before the coin disappears and serves only to find its entry in
            // the lists.
            const Engine::Object* gone = &c->GetObject();
            c->DisappearCoinSuddenly();
            for (size_t i = 0; i < hitCoins.size(); ++i) {
                if (hitCoins[i].Get() == gone) {
                    hitCoins.erase(hitCoins.begin() + static_cast<ptrdiff_t>(i));
                    hitLives.erase(hitLives.begin() + static_cast<ptrdiff_t>(i));
                    break;
                }
            }
        })
        .SetLink(*this);

    CheckVolumeProgress();
    CheckSpeedMode();
}

void MachineInGame::MainMachineScale() {
    if (Engine::Object* body = mainMachine.Get())
        Pulse(*body, _mainMachineStartScale, CoinPulse);
}

void MachineInGame::CheckVolumeProgress() {
    if (currentVolume < maxVolume)
        return;
    // The payout comes before the reset, and the reset is saved at once so that a restart does not
    // load the full meter again.
    GiveReward();
    currentVolume = 0;
    Save();
}

void MachineInGame::GiveReward() {
    Engine::UI::Text* text = rewardFloatingText.Get();
    // A rise still running from the last payout would go on moving the text, and its end would
    // hide the new amount.
    if (text)
        Engine::Tweens::Kill(text->GetObject(), true);
    Managers::ScoreManager* score = Managers::ScoreManager::Instance();
    // With an income of 50 per second and a multiplier of 60 the payout is 3000. Without a score
    // manager the amount is 0 and nothing is credited.
    const double amount =
        (score ? score->incomeLastSec : 0) * static_cast<double>(multiplierForIncome);
    if (score)
        score->ChangeMoneyValue(amount);
    if (text) {
        Engine::Object& floating = text->GetObject();
        floating.GetTransform().localPosition = _rewardFloatingTextStartPoint;
        text->text = "$" + UI::UIManager::MoneyFormat(amount);
        floating.SetActive(true);
        Engine::Ref<Engine::Object> shown = &floating;
        Engine::Tweens::LocalMoveY(floating, _rewardFloatingTextStartPoint.y + RewardRise,
                                   RewardRiseTime)
            .OnComplete([shown] {
                if (Engine::Object* o = shown.Get())
                    o->SetActive(false);
            });
    }
    Pulse(GetObject(), _startScale, RewardPulse);
}

void MachineInGame::CheckSpeedMode() {
    const Managers::ABManager* ab = Managers::ABManager::Instance();
    if (ab && ab->isx2ClickBarOn)
        return;
    const Engine::Animator* animator = myAnimator.Get();
    if (!animator)
        return;
    const float half = 0.5f * maxVolume;
    // The animator's own speed records the current look, so the particles are touched only on a
    // change. The exact comparison works because both looks assign these same constants. With a
    // maximum of 100, a fill of 50 is already fast.
    if (currentVolume >= half && animator->speed != FastSpeed)
        EnterFastMode();
    else if (currentVolume < half && animator->speed != NormalSpeed)
        ExitFastMode();
}

void MachineInGame::EnterFastMode() {
    for (const Engine::Ref<Engine::ParticleSystem>& ref : fastModeParticles) {
        if (Engine::ParticleSystem* particles = ref.Get()) {
            particles->GetObject().SetActive(true);
            particles->SetEmissionRate(FastEmission);
        }
    }
    if (Engine::Animator* animator = myAnimator.Get())
        animator->speed = FastSpeed;
}

void MachineInGame::ExitFastMode() {
    for (const Engine::Ref<Engine::ParticleSystem>& ref : fastModeParticles) {
        if (Engine::ParticleSystem* particles = ref.Get())
            particles->GetObject().SetActive(false);
    }
    // The general particles stay active in both looks; only their emission rate is set here.
    for (const Engine::Ref<Engine::ParticleSystem>& ref : generalParticles) {
        if (Engine::ParticleSystem* particles = ref.Get())
            particles->SetEmissionRate(GeneralEmission);
    }
    if (Engine::Animator* animator = myAnimator.Get())
        animator->speed = NormalSpeed;
}

void MachineInGame::Describe(Engine::Fields<MachineInGame>& f) {
    using M = MachineInGame;
    // Run-time state such as hitCoins and the rest scales is not listed, since OnStart and the
    // contacts fill it in.
    f("progressText", &M::progressText)("rewardFloatingText", &M::rewardFloatingText)(
        "maxVolume", &M::maxVolume)("currentVolume", &M::currentVolume)(
        "multiplierForIncome", &M::multiplierForIncome)("fastModeParticles", &M::fastModeParticles)(
        "generalParticles", &M::generalParticles)("myAnimator", &M::myAnimator)("mainMachine",
                                                                                &M::mainMachine);
}

ENGINE_REGISTER_COMPONENT(MachineInGame, "MachineInGame");

}  // namespace Rotamint
