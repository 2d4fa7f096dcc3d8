// Skeleton files: the animation list, skins and size, the set-up pose (every
// bone's transform, every slot's attachment and its atlas region), then
// every animation played looping and once, over ordinary frames and one long
// pause (a duration at or below a frame's precision must not hang an
// update). An input with a line "@@atlas" gives its rest as the atlas.

#include "FuzzSupport.h"

#include "engine/skeleton/SkeletonAnimation.h"

namespace {

std::string g_file;
std::string g_atlas;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet();
    g_file = fuzz::scratchDir() + "skeleton.json";
    g_atlas = fuzz::scratchDir() + "skeleton.atlas";
    fuzz::writeFile(g_atlas, "skeleton.png\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input = fuzz::text(data, size);
    const size_t split = input.find("\n@@atlas\n");
    fuzz::writeFile(g_atlas, split == std::string::npos ? "skeleton.png\n" : input.substr(split + 9));
    fuzz::writeFile(g_file, input.substr(0, split));
    engine::SkeletonAnimation* s = engine::SkeletonAnimation::createWithFile(g_file, g_atlas, 0.5f);
    if (s) {
        for (int b = -1; b <= static_cast<int>(s->getBones().size()); ++b) s->getBoneToNodeTransform(b);
        for (int slot = -1; slot <= static_cast<int>(s->getSlots().size()); ++slot) {
            if (const engine::SkeletonAttachment* a = s->getSlotAttachment(slot)) s->getRegion(a->region);
        }
        const int count = s->getAnimationCount() < 8 ? s->getAnimationCount() : 8;
        for (int i = 0; i < count; ++i) {
            const std::string name = s->getAnimationName(i);
            s->getAnimationDuration(name);
            s->setAnimation(0, name, true);
            s->addAnimation(1, name, false, 0.1f);
            for (int frame = 0; frame < 3; ++frame) s->update(1.0f / 60);
            s->update(1.0e6f);
        }
        for (const std::string& skin : {std::string("default"), s->getSkin()}) s->setSkin(skin);
    }
    fuzz::endOfInput();
    return 0;
}
