/*
 * Works out where interface rectangles lie on the screen and what the groups above an object
 * allow. A rectangle's size is computed on demand from its anchors and its parent's size, while
 * its place is stored in the transform's localPosition. A root screen canvas is pinned to the
 * screen, so world units under it count as pixels and ScreenRect can be compared with touch
 * points. The group queries share one upward walk, ForEachGroup, and differ in what they gather
 * from it.
 */
#include "engine/Input.h"
#include "engine/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
Vector2 LerpV(Vector2 a, Vector2 b, Vector2 t) {
    return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y};
}

}  // namespace

// ---- RectTransform -------------------------------------------------------------------------

void RectTransform::Describe(Fields<RectTransform>& f) {
    f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)(
        "pivot", &RectTransform::pivot)("sizeDelta", &RectTransform::sizeDelta);
}

const RectTransform* RectTransform::ParentRect() const {
    const Object* parent = GetObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    // Anchors give a share of the parent and sizeDelta is added to it: under a parent 800 wide,
    // anchors 0 to 1 with a sizeDelta of -20 give 780. Without a parent rectangle the size is
    // sizeDelta alone.
    Vector2 span = parent ? Mul(parent->Size(), anchorMax - anchorMin) : Vector2{};
    return span + sizeDelta;
}

void RectTransform::SetSize(Vector2 size) {
    // Size changes one for one with sizeDelta, so adding the difference works under any anchors:
    // going from 780 to 500 turns a sizeDelta of -20 into -300.
    sizeDelta = sizeDelta + (size - Size());
}

// From the parent's pivot to the anchor reference point, in the parent's units.
Vector2 RectTransform::AnchorOffset() const {
    const RectTransform* parent = ParentRect();
    if (!parent)
        return {};
    // With a parent 800 wide, its pivot 0.5 and both anchors at 1, the offset is 400, the parent's
    // right edge. An anchored x of -10 then means a local x of 390.
    return Mul(parent->Size(), LerpV(anchorMin, anchorMax, pivot) - parent->pivot);
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& p = GetTransform().localPosition;
    return Vector2{p.x, p.y} - AnchorOffset();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector2 local = position + AnchorOffset();
    Vector3& p = GetTransform().localPosition;
    p.x = local.x;
    p.y = local.y;
}

Rect RectTransform::ScreenRect() const {
    Vector3 world = GetTransform().Position();
    Vector3 scale = GetTransform().LossyScale();
    Vector2 size = Size();
    // The position is where the pivot lies, so the first corner is a step back from it; rotation
    // plays no part. At x 400 with size 200, pivot 0.5 and scale -1 the corners are 500 and 300,
    // which the ordering below turns into x 300, width 200.
    Vector2 a{world.x - size.x * pivot.x * scale.x, world.y - size.y * pivot.y * scale.y};
    Vector2 b{a.x + size.x * scale.x, a.y + size.y * scale.y};
    float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// ---- Canvas --------------------------------------------------------------------------------

void Canvas::Describe(Fields<Canvas>& f) {
    f("sortingOrder", &Canvas::sortingOrder)("worldSpace", &Canvas::worldSpace);
}

void Canvas::FitScreen(int width, int height) {
    // Only a root screen canvas owns the screen; a canvas nested in another is laid out by it.
    if (worldSpace || GetObject().Parent())
        return;
    Transform& t = GetTransform();
    Vector2 pivot{0.5f, 0.5f};
    if (auto* rect = GetComponent<RectTransform>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->sizeDelta = {static_cast<float>(width), static_cast<float>(height)};
        pivot = rect->pivot;
    }
    // Placing the pivot at its share of the screen puts the rectangle's low corner at 0, 0.
    // SampleInput calls this each time it runs, so other changes to a root screen canvas's
    // position, rotation or scale do not last.
    t.localPosition = {width * pivot.x, height * pivot.y, 0};
    t.localRotation = Quaternion::Identity();
    t.localScale = Vector3::One();
}

void Canvas::OnRegistered() {
    EventSystem& events = EventSystem::Of(GetRuntime());
    events.Add(*this);
    listedIn = &events;
    Input& input = Input::Of(GetRuntime());
    FitScreen(input.ScreenWidth(), input.ScreenHeight());
}

void Canvas::OnUnregistered() {
    if (listedIn)
        listedIn->Remove(*this);
    listedIn = nullptr;
}

Canvas::~Canvas() {
    OnUnregistered();
}

// ---- CanvasGroup ---------------------------------------------------------------------------

void CanvasGroup::Describe(Fields<CanvasGroup>& f) {
    f("alpha", &CanvasGroup::alpha)("interactable", &CanvasGroup::interactable)(
        "blocksRaycasts", &CanvasGroup::blocksRaycasts)("ignoreParentGroups",
                                                        &CanvasGroup::ignoreParentGroups);
}

namespace {

// Walks the groups from the object upward until one ignores its parents; the visitor returns
// false to stop early.
template <typename Visit>
void ForEachGroup(const Object& object, Visit visit) {
    for (const Object* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (const auto& c : o->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->IsActiveAndEnabled())
                continue;
            if (!visit(*group))
                return;
            // Only noted here, so that other groups on the same object are still visited before
            // the walk ends.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop)
            return;
    }
}

}  // namespace

bool CanvasGroup::AllowsInteraction(const Object& object) {
    bool allowed = true;
    // The assignment is also the visitor's result: the first group that refuses ends the walk with
    // false. With no group at all the answer stays true.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool CanvasGroup::BlocksRaycasts(const Object& object) {
    bool blocks = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return blocks = g.blocksRaycasts; });
    return blocks;
}

float CanvasGroup::CombinedAlpha(const Object& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        alpha *= g.alpha;
        return true;
    });
    return alpha;
}

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform");
ENGINE_REGISTER_COMPONENT(Canvas, "Canvas");
ENGINE_REGISTER_COMPONENT(CanvasGroup, "CanvasGroup");

}  // namespace Engine::UI
