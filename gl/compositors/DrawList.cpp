#include "gl/compositors/DrawList.h"

#include "gl/nylpp/RenderPass.h"

#include <Eigen/LU>

#include <algorithm>

namespace Zdk::KxRenderer {

std::vector<DrawItem> sortDrawItemsByDepth(const std::vector<DrawItem>& items, const Camera& camera, std::int32_t mode)
{
    if (items.empty())
        return {};
    Eigen::Vector3f measure;
    if (mode == 1) {
        const Eigen::Matrix4f inv = camera.view.inverse();
        measure = inv.block<3, 1>(0, 3) / inv(3, 3);
    } else {
        measure = -camera.view.block<1, 3>(2, 0).transpose();
    }
    std::vector<std::pair<float, std::uint32_t>> keys;
    keys.reserve(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const auto& b = items[i].bounds;
        float key = 0.f;
        if (!(b[3] < b[0] || b[4] < b[1] || b[5] < b[2])) {
            if (mode == 1) {
                for (int a = 0; a < 3; ++a) {
                    const float e = measure[a];
                    if (e < b[a])
                        key += (b[a] - e) * (b[a] - e);
                    else if (e > b[a + 3])
                        key += (e - b[a + 3]) * (e - b[a + 3]);
                }
            } else {
                for (int a = 0; a < 3; ++a)
                    key += (b[a] + b[a + 3]) * 0.5f * measure[a];
            }
        }
        keys.emplace_back(key, i);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const auto& l, const auto& r) { return l.first > r.first; });
    std::vector<DrawItem> sorted;
    sorted.reserve(items.size());
    for (const auto& [key, index] : keys)
        sorted.push_back(items[index]);
    return sorted;
}

void drawItem(const DrawItem& item, NYLpp::ShaderInputsHandle& current, const NYLpp::StateOverride& override,
              RendererParameters& parameters)
{
    if (!current || current->pipeline() != item.pipeline) {
        current.reset();
        current = NYLpp::ShaderInputsHandle(item.pipeline);
        std::fill(std::begin(parameters.scratch), std::end(parameters.scratch), 0);
    }
    if (item.faceMode != 2 || parameters.faceSubpass != 0) {
        item.draw(*current, override, parameters);
        return;
    }
    parameters.faceSubpass = 1;
    item.draw(*current, parameters.frontFacesOverride(), parameters);
    parameters.faceSubpass = 2;
    item.draw(*current, parameters.backFacesOverride(), parameters);
    parameters.faceSubpass = 0;
}

void drawRenderables(NYLpp::RenderPass& pass, RenderQueue& queue, std::int32_t first, std::int32_t last,
                     const Camera& camera, const RenderTarget& target, ShadingExtras& extras,
                     const NYLpp::StateOverride& override)
{
    RendererParameters parameters(pass, target, camera, extras);
    const NYLpp::StateOverride none;
    for (std::int32_t b = first; b < last && b < std::int32_t(RenderQueue::bucketCount); ++b) {
        NYLpp::ShaderInputsHandle current;
        parameters.faceSubpass = 0;
        auto& bucket = queue.buckets[std::size_t(b)];
        if (b == 3) {
            const auto sorted = sortDrawItemsByDepth(bucket, camera, 1);
            parameters.prepass = true;
            for (const auto& item : sorted)
                drawItem(item, current, none, parameters);
            parameters.prepass = false;
            const NYLpp::StateSetting backStep[] = {NYLpp::StateSetting::of(NYLpp::StateKey::DepthWrite, 0),
                                                    NYLpp::StateSetting::of(NYLpp::StateKey::DepthFunc, 1),
                                                    NYLpp::StateSetting::of(NYLpp::StateKey::CullMode, 1)};
            parameters.faceSubpass = 2;
            {
                const NYLpp::StateOverride back(*pass.storage(), backStep);
                for (const auto& item : sorted)
                    if (item.faceMode != 0)
                        drawItem(item, current, back, parameters);
            }
            const NYLpp::StateSetting frontStep[] = {NYLpp::StateSetting::of(NYLpp::StateKey::DepthWrite, 0),
                                                     NYLpp::StateSetting::of(NYLpp::StateKey::DepthFunc, 1),
                                                     NYLpp::StateSetting::of(NYLpp::StateKey::CullMode, 2)};
            parameters.faceSubpass = 1;
            {
                const NYLpp::StateOverride front(*pass.storage(), frontStep);
                for (const auto& item : sorted)
                    drawItem(item, current, front, parameters);
            }
        } else if (b == 6) {
            for (const auto& item : sortDrawItemsByDepth(bucket, camera, 0))
                drawItem(item, current, override, parameters);
        } else {
            for (const auto& item : bucket)
                drawItem(item, current, override, parameters);
        }
    }
}

void drawOpaqueFrontToBack(NYLpp::RenderPass& pass, RenderQueue& queue, const Camera& camera, const RenderTarget& target,
                           std::int32_t step)
{
    ShadingExtras extras;
    extras.accumulationStep = step;
    RendererParameters parameters(pass, target, camera, extras);
    const NYLpp::StateOverride none;
    NYLpp::ShaderInputsHandle current;
    const auto sorted = sortDrawItemsByDepth(queue.buckets[2], camera, 0);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        drawItem(*it, current, none, parameters);
}

void drawDepthPrepass(NYLpp::RenderPass& pass, RenderQueue& queue, const Camera& camera, const RenderTarget& target)
{
    drawOpaqueFrontToBack(pass, queue, camera, target, 0);
    ShadingExtras extras;
    RendererParameters parameters(pass, target, camera, extras);
    parameters.prepass = true;
    const NYLpp::StateOverride none;
    NYLpp::ShaderInputsHandle current;
    for (const auto& item : sortDrawItemsByDepth(queue.buckets[3], camera, 1))
        drawItem(item, current, none, parameters);
}

} // namespace Zdk::KxRenderer
