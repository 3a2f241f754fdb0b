/*
 * Bodies for materials, renderers, particle systems and audio sources, which hold state rather
 * than draw or sound anything. Renderers hand out materials in two ways: the authored record, and
 * a private copy that GetMaterial makes when first asked. Particle systems and audio sources share
 * one scheme: playing sets a flag and stamps the clock, and IsPlaying works out the rest from the
 * time elapsed, so nothing has to be updated each frame. Particles read the scaled clock and audio
 * the unscaled one, so a start stamp must be compared with the clock it came from.
 */
#include "engine/Registry.h"
#include "engine/Runtime.h"
#include "engine/fx/AudioSource.h"
#include "engine/fx/Material.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Renderer.h"
#include "engine/fx/ShapeRenderer.h"

namespace Engine {

// ---- Material ------------------------------------------------------------------------------

namespace {

bool IsMainColor(std::string_view name) {
    return name == "_Color" || name == "_BaseColor";
}

// A linear search in which the first entry of that name wins. It serves const and mutable lists
// alike: decltype takes the pointer type from the list without evaluating list[0], so an empty
// list is fine. The result points into the vector and lasts only until the next push_back.
template <typename List>
auto* FindProperty(List& list, std::string_view name) {
    for (auto& p : list) {
        if (p.name == name)
            return &p;
    }
    return static_cast<decltype(&list[0])>(nullptr);
}

}  // namespace

void Material::FloatProperty::Describe(Fields<FloatProperty>& f) {
    f("name", &FloatProperty::name)("value", &FloatProperty::value);
}
void Material::ColorProperty::Describe(Fields<ColorProperty>& f) {
    f("name", &ColorProperty::name)("value", &ColorProperty::value);
}
void Material::VectorProperty::Describe(Fields<VectorProperty>& f) {
    f("name", &VectorProperty::name)("value", &VectorProperty::value);
}
void Material::Describe(Fields<Material>& f) {
    f("color", &Material::color)("floats", &Material::floats)("colors", &Material::colors)(
        "textureOffsets", &Material::textureOffsets);
}

bool Material::HasProperty(std::string_view name) const {
    // The main colour's two names count as present even when the three lists are empty.
    return IsMainColor(name) || FindProperty(floats, name) || FindProperty(colors, name) ||
           FindProperty(textureOffsets, name);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const FloatProperty* p = FindProperty(floats, name);
    return p ? p->value : fallback;
}

void Material::SetFloat(std::string_view name, float value) {
    if (FloatProperty* p = FindProperty(floats, name))
        p->value = value;
    else
        floats.push_back({std::string(name), value});
}

Color Material::GetColor(std::string_view name) const {
    // The main colour is tested before the list, here and in SetColor, so both names read and
    // write the one color field and an entry in colors under either name is not consulted.
    if (IsMainColor(name))
        return color;
    const ColorProperty* p = FindProperty(colors, name);
    return p ? p->value : Color::Clear();
}

void Material::SetColor(std::string_view name, Color value) {
    if (IsMainColor(name))
        color = value;
    else if (ColorProperty* p = FindProperty(colors, name))
        p->value = value;
    else
        colors.push_back({std::string(name), value});
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    const VectorProperty* p = FindProperty(textureOffsets, name);
    return p ? p->value : Vector2{};
}

void Material::SetTextureOffset(std::string_view name, Vector2 value) {
    if (VectorProperty* p = FindProperty(textureOffsets, name))
        p->value = value;
    else
        textureOffsets.push_back({std::string(name), value});
}

// ---- Renderers -----------------------------------------------------------------------------

void Renderer::Describe(Fields<Renderer>& f) {
    // The per-renderer copies in instances are runtime state and are not described.
    f("materials", &Renderer::materials)("castShadows", &Renderer::castShadows);
}
void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    // Describe is static, so the base's fields have to be pulled in explicitly.
    f.Inherit<Renderer>();
}
void SkinnedMeshRenderer::Describe(Fields<SkinnedMeshRenderer>& f) {
    f.Inherit<Renderer>();
}
void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
    f.Inherit<Renderer>();
    f("sprite", &SpriteRenderer::sprite)("color", &SpriteRenderer::color)("size",
                                                                          &SpriteRenderer::size);
}

void Renderer::SetSharedMaterial(size_t index, Material* material) {
    // Slots skipped over become empty: setting index 2 on an empty list leaves null, null,
    // material.
    if (index >= materials.size())
        materials.resize(index + 1, nullptr);
    materials[index] = material;
    // Dropping the copy makes the next GetMaterial clone the new material, and ends any pointer
    // handed out earlier for this slot. The bounds test is needed because instances grows only in
    // GetMaterial and may be shorter than materials.
    if (index < instances.size())
        instances[index].reset();
}

Material* Renderer::GetMaterial(size_t index) {
    if (index >= materials.size() || !materials[index])
        return nullptr;
    // Growing the vector moves the unique_ptrs but not the materials they own, so pointers already
    // handed out stay valid.
    if (instances.size() < materials.size())
        instances.resize(materials.size());
    if (!instances[index]) {
        // Cloned once per slot: later changes to the shared record do not reach the copy. Replace
        // a slot through SetSharedMaterial, since that is what discards it.
        instances[index] = std::make_unique<Material>(*materials[index]);
        instances[index]->name = materials[index]->name + " (Instance)";
    }
    return instances[index].get();
}

void ShapeRenderer::Describe(Fields<ShapeRenderer>& f) {
    f("shape", &ShapeRenderer::shape)("size", &ShapeRenderer::size)("color", &ShapeRenderer::color);
}

// ---- Particles -----------------------------------------------------------------------------

void ParticleSystem::Describe(Fields<ParticleSystem>& f) {
    f("duration", &ParticleSystem::duration)("looping", &ParticleSystem::looping)(
        "playOnAwake", &ParticleSystem::playOnAwake)("emissionRate", &ParticleSystem::emissionRate)(
        "startColor", &ParticleSystem::startColor)("texture", &ParticleSystem::texture);
}

// Playing again while already playing restarts the clock and counts once more.
void ParticleSystem::PlaySelf() {
    // An inactive effect cannot play; it starts when activated if it plays on awake.
    if (!GetObject().ActiveInHierarchy())
        return;
    playing = true;
    startedAt = GetRuntime().GetTime().ScaledNow();
    ++playCount;
}

void ParticleSystem::Play(bool withChildren) {
    if (!withChildren) {
        PlaySelf();
        return;
    }
    // Calls PlaySelf rather than Play, so that a nested system is not started and counted again
    // for each system above it.
    for (ParticleSystem* p : GetObject().GetComponentsInChildren<ParticleSystem>())
        p->PlaySelf();
}

void ParticleSystem::Stop(bool withChildren) {
    if (!withChildren) {
        playing = false;
        return;
    }
    for (ParticleSystem* p : GetObject().GetComponentsInChildren<ParticleSystem>(true))
        p->playing = false;
}

// The flag stays set when a non-looping system runs out; the end is found here by time. With
// duration 5 and a start at second 10, it is true at 14.9 and false from 15 on.
bool ParticleSystem::IsPlaying() const {
    if (!playing || !IsActiveAndEnabled())
        return false;
    if (looping)
        return true;
    return GetRuntime().GetTime().ScaledNow() - startedAt < SecondsToTicks(duration);
}

void ParticleSystem::OnEnabled() {
    if (playOnAwake)
        PlaySelf();
}

void ParticleSystem::OnDisabled() {
    // Clearing the flag means that enabling again does not resume the effect: it starts afresh
    // through playOnAwake or waits for Play.
    playing = false;
}

// ---- Audio ---------------------------------------------------------------------------------

void AudioClip::Describe(Fields<AudioClip>& f) {
    f("length", &AudioClip::length);
}

void AudioSource::Describe(Fields<AudioSource>& f) {
    f("clip", &AudioSource::clip)("volume", &AudioSource::volume)("loop", &AudioSource::loop)(
        "mute", &AudioSource::mute)("playOnAwake", &AudioSource::playOnAwake);
}

// A refused call changes nothing, not even the count. Volume and mute are not looked at, so a
// muted source still plays and counts.
void AudioSource::Play() {
    if (!IsActiveAndEnabled() || !clip)
        return;
    playing = true;
    startedAt = GetRuntime().GetTime().UnscaledNow();
    ++playCount;
}

void AudioSource::Stop() {
    playing = false;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot) {
    if (IsActiveAndEnabled() && oneShot)
        ++oneShotCount;
}

bool AudioSource::IsPlaying() const {
    // The clip is tested again because it can be cleared after Play. Its length is read now too,
    // so a clip swapped in midway is measured from the old start.
    if (!playing || !clip || !IsActiveAndEnabled())
        return false;
    if (loop)
        return true;
    return GetRuntime().GetTime().UnscaledNow() - startedAt < SecondsToTicks(clip->length);
}

float AudioSource::PlaybackTime() const {
    if (!IsPlaying())
        return 0;
    // Kept in double until after the wrap, so a source that has looped for long does not lose
    // precision.
    double t = TicksToSeconds(GetRuntime().GetTime().UnscaledNow() - startedAt);
    // A 4-second clip looping for 10 seconds gives 2. The length test avoids fmod by zero, which
    // is NaN; without loop, IsPlaying has already kept the time below the length.
    if (loop && clip->length > 0)
        t = std::fmod(t, static_cast<double>(clip->length));
    return static_cast<float>(t);
}

void AudioSource::OnEnabled() {
    if (playOnAwake)
        Play();
}

// Renderer itself is not registered; it only lends its fields to the three kinds that inherit
// them.
ENGINE_REGISTER_RECORD(Material, "Material");
ENGINE_REGISTER_RECORD(AudioClip, "AudioClip");
ENGINE_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer");
ENGINE_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer");
ENGINE_REGISTER_COMPONENT(SpriteRenderer, "SpriteRenderer");
ENGINE_REGISTER_COMPONENT(ShapeRenderer, "ShapeRenderer");
ENGINE_REGISTER_COMPONENT(ParticleSystem, "ParticleSystem");
ENGINE_REGISTER_COMPONENT(AudioSource, "AudioSource");

}  // namespace Engine
