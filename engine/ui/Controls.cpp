/*
 * Gives the interface controls their behaviour: the field lists their data is bound through, the
 * hit test of graphics, and the click, toggle, slide and text-entry rules. A graphic enters the
 * EventSystem's list when registered and leaves it when unregistered or destroyed; the raycast
 * there calls back into HitTest. Click, Follow and Select first ask whether the control may be
 * operated, while the setters do not. Setters store the new value before invoking listeners.
 */
#include <nlohmann/json.hpp>

#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Engine {

void FieldCodec<Sprite, void>::Read(const nlohmann::json& j, Sprite& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (!j.is_string())
        ctx.Fail("expected a sprite name or null");
    out.name = j.get<std::string>();
}

nlohmann::json FieldCodec<Sprite, void>::Write(const Sprite& v) {
    return v.IsSet() ? nlohmann::json(v.name) : nlohmann::json(nullptr);
}

namespace UI {

// ---- Graphic -------------------------------------------------------------------------------

void Graphic::Describe(Fields<Graphic>& f) {
    f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
}

Rect Graphic::ScreenRect() const {
    const auto* rect = GetComponent<RectTransform>();
    return rect ? rect->ScreenRect() : Rect{};
}

bool Graphic::HitTest(Vector2 screenPoint) const {
    if (!raycastTarget || !IsActiveAndEnabled())
        return false;
    // No canvas above, or a world-space one, means no touch. The walk over the groups comes last,
    // so it runs just for graphics whose rectangle holds the point.
    const Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas || canvas->worldSpace || !canvas->IsActiveAndEnabled())
        return false;
    if (!ScreenRect().Contains(screenPoint))
        return false;
    return CanvasGroup::BlocksRaycasts(GetObject());
}

void Graphic::OnRegistered() {
    EventSystem& events = EventSystem::Of(GetRuntime());
    events.Add(*this);
    listedIn = &events;
}

void Graphic::OnUnregistered() {
    if (listedIn)
        listedIn->Remove(*this);
    listedIn = nullptr;
}

Graphic::~Graphic() {
    // The EventSystem keeps raw pointers, so a graphic destroyed while still listed must take
    // itself off. After a normal unregistering listedIn is null and this does nothing.
    OnUnregistered();
}

void Text::Describe(Fields<Text>& f) {
    f.Inherit<Graphic>();
    f("text", &Text::text)("fontSize", &Text::fontSize)("alignment", &Text::alignment);
}

void Image::Describe(Fields<Image>& f) {
    f.Inherit<Graphic>();
    f("sprite", &Image::sprite)("fillAmount", &Image::fillAmount);
}

// ---- Selectable controls -------------------------------------------------------------------

void Selectable::Describe(Fields<Selectable>& f) {
    f("interactable", &Selectable::interactable);
}

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::AllowsInteraction(GetObject());
}

void Button::Describe(Fields<Button>& f) {
    f.Inherit<Selectable>();
    f("onClick", &Button::onClick);
}

bool Button::Click() {
    if (!CanClick())
        return false;
    onClick.Invoke();
    return true;
}

void Toggle::Describe(Fields<Toggle>& f) {
    f.Inherit<Selectable>();
    // The key onValueChanged is bound to onValueChangedCalls; the member that is itself named
    // onValueChanged, which passes the new state, is not in the field list.
    f("isOn", &Toggle::isOn)("onValueChanged", &Toggle::onValueChangedCalls);
}

void Toggle::SetIsOn(bool value) {
    if (isOn == value)
        return;
    // Stored before the calls, so listeners read the new state, and one that sets the same value
    // again returns at the test above.
    isOn = value;
    onValueChangedCalls.Invoke();
    onValueChanged.Invoke(value);
}

bool Toggle::Click() {
    if (!CanOperate())
        return false;
    SetIsOn(!isOn);
    return true;
}

void Slider::Describe(Fields<Slider>& f) {
    f.Inherit<Selectable>();
    f("minValue", &Slider::minValue)("maxValue", &Slider::maxValue)(
        "wholeNumbers", &Slider::wholeNumbers)("value", &Slider::value);
}

float Slider::Constrain(float v) const {
    // The ends may come in either order: with minValue 10 and maxValue 0, a value of 12 is clamped
    // to 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? static_cast<float>(Mathf::RoundToInt(v)) : v;
}

void Slider::SetValue(float v) {
    float next = Constrain(v);
    if (next == value)
        return;
    value = next;
    onValueChanged.Invoke(value);
}

void Slider::Follow(Vector2 screenPoint) {
    if (!CanOperate())
        return;
    const auto* rect = GetComponent<RectTransform>();
    const Rect area = rect ? rect->ScreenRect() : Rect{};
    if (area.width <= 0)
        return;
    // Only x matters: with the area starting at 100 and 200 wide, a finger at 150 gives 0.25. The
    // width test above keeps zero out of the division.
    SetNormalizedValue(Mathf::Clamp01((screenPoint.x - area.x) / area.width));
}

float Slider::NormalizedValue() const {
    // Equal ends would divide by zero, so they read as 0. A reversed range works too: 10 to 0 at
    // value 4 gives -6 / -10 = 0.6.
    return maxValue == minValue ? 0.0f : Mathf::Clamp01((value - minValue) / (maxValue - minValue));
}

void InputField::Describe(Fields<InputField>& f) {
    f.Inherit<Selectable>();
    f("text", &InputField::text)("characterLimit", &InputField::characterLimit)(
        "textComponent", &InputField::textComponent);
}

namespace {

// Length in bytes of the UTF-8 sequence that starts with this byte (1 for a stray byte, so a
// malformed text is still walked to its end).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // Bytes of 0xF8 and up fail the first test and land here as strays of length 1. No byte yields
    // 0, so the loops below move forward at each step.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

size_t InputField::Utf16Length(std::string_view utf8) {
    size_t units = 0;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = SequenceLength(static_cast<unsigned char>(utf8[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

void InputField::SetTextWithoutNotify(std::string value) {
    if (characterLimit > 0) {
        size_t units = 0, at = 0;
        while (at < value.size()) {
            size_t n = SequenceLength(static_cast<unsigned char>(value[at]));
            size_t add = n == 4 ? 2 : 1;
            // A sequence is kept whole or dropped: with a limit of 3, two letters and an emoji
            // stop after the letters, as 2 + 2 exceeds 3.
            if (units + add > static_cast<size_t>(characterLimit))
                break;
            units += add;
            // A sequence cut short at the end would carry the index past the size, and resize
            // would then pad the text with zero bytes.
            at = std::min(value.size(), at + n);
        }
        value.resize(at);
    }
    text = std::move(value);
    Show();
}

void InputField::SetText(std::string value) {
    std::string before = text;
    SetTextWithoutNotify(std::move(value));
    // Compared after the cut: at limit 3, setting "abcd" over "abc" leaves "abc" and invokes
    // nothing.
    if (text != before)
        onValueChanged.Invoke(text);
}

void InputField::Show() {
    if (UI::Text* shown = textComponent.Get())
        shown->text = text;
}

bool InputField::Select() {
    if (!CanOperate())
        return false;
    focused = true;
    return true;
}

void InputField::Deselect() {
    if (!focused)
        return;
    // Cleared before the listeners run, so a Deselect from one of them returns at once. Disabling
    // the field clears the flag too, and a later Deselect then reports no end of edit.
    focused = false;
    onEndEdit.Invoke(text);
}

ENGINE_REGISTER_COMPONENT(Text, "Text");
ENGINE_REGISTER_COMPONENT(Image, "Image");
ENGINE_REGISTER_COMPONENT(Button, "Button");
ENGINE_REGISTER_COMPONENT(Toggle, "Toggle");
ENGINE_REGISTER_COMPONENT(Slider, "Slider");
ENGINE_REGISTER_COMPONENT(InputField, "InputField");

}  // namespace UI
}  // namespace Engine
