#include "gl/base/GlTexturePool.h"

#include "gl/base/GlDispatch.h"

#include <algorithm>
#include <bit>

namespace Zdk {

GlTexturePool::GlTexturePool(std::uint64_t budget)
    : budget_(budget)
{
    deletions_.reserve(stockSize);
    for (std::int32_t i = 0; i < std::int32_t(slotCount); ++i)
        pushBack(free_, i);
}

GlTexturePool::~GlTexturePool()
{
    deleteTextureNames(std::span(stock_.data(), stockCount_));
    stockCount_ = 0;
    drain(recent_, recentBytes_);
    for (auto& list : classes_)
        drain(list, pooledBytes_);
}

std::size_t GlTexturePool::sizeClass(std::uint64_t bytes)
{
    // ceil(log2(bytes)) on the full 64-bit size: a 4 GiB texture must not
    // wrap into the smallest class.
    const std::uint64_t c = bytes <= 1 ? 0 : std::bit_width(bytes - 1);
    return std::min<std::uint64_t>(c > 13 ? c - 13 : 0, classCount - 1);
}

void GlTexturePool::unlink(List& list, std::int32_t index)
{
    Slot& slot = slots_[index];
    if (slot.prev >= 0)
        slots_[slot.prev].next = slot.next;
    else
        list.front = slot.next;
    if (slot.next >= 0)
        slots_[slot.next].prev = slot.prev;
    else
        list.back = slot.prev;
    slot.prev = slot.next = -1;
    --list.count;
}

void GlTexturePool::pushFront(List& list, std::int32_t index)
{
    Slot& slot = slots_[index];
    slot.prev = -1;
    slot.next = list.front;
    if (list.front >= 0)
        slots_[list.front].prev = index;
    else
        list.back = index;
    list.front = index;
    ++list.count;
}

void GlTexturePool::pushBack(List& list, std::int32_t index)
{
    Slot& slot = slots_[index];
    slot.next = -1;
    slot.prev = list.back;
    if (list.back >= 0)
        slots_[list.back].next = index;
    else
        list.front = index;
    list.back = index;
    ++list.count;
}

std::int32_t GlTexturePool::find(const List& list, const GlTextureDesc& desc, std::uint64_t bytes) const
{
    for (std::int32_t i = list.front; i >= 0; i = slots_[i].next)
        if (slots_[i].bytes == bytes && slots_[i].texture.desc == desc)
            return i;
    return -1;
}

std::pair<std::uint32_t, bool> GlTexturePool::acquire(const GlTextureDesc& desc)
{
    const std::uint64_t bytes = desc.byteSize();
    if (const std::int32_t i = find(recent_, desc, bytes); i >= 0) {
        unlink(recent_, i);
        recentBytes_ -= std::min(recentBytes_, bytes);
        pushBack(free_, i);
        return {slots_[i].texture.name, true};
    }
    auto& list = classes_[sizeClass(bytes)];
    if (const std::int32_t i = find(list, desc, bytes); i >= 0) {
        unlink(list, i);
        pooledBytes_ -= std::min(pooledBytes_, bytes);
        pushBack(free_, i);
        return {slots_[i].texture.name, true};
    }
    if (stockCount_ == 0) {
        genTextureNames(GL_TEXTURE_2D, stockSize, stock_.data());
        stockCount_ = stockSize;
    }
    --stockCount_;
    return {stock_[stockCount_], false};
}

void GlTexturePool::release(const GlTexture& texture)
{
    const std::uint64_t bytes = texture.desc.byteSize();
    if (free_.count == 0)
        trim();
    // A sparse texture gives its pages back; without the entry point there
    // are no committed pages to give back.
    if (texture.desc.isSparse() && gl().TexPageCommitmentARB) {
        gl().ActiveTexture(GL_TEXTURE0);
        gl().BindTexture(GL_TEXTURE_2D, texture.name);
        gl().TexPageCommitmentARB(GL_TEXTURE_2D, 0, 0, 0, 0, texture.desc.width, texture.desc.height, 1, GL_FALSE);
        gl().BindTexture(GL_TEXTURE_2D, 0);
    }
    const std::int32_t i = free_.front;
    unlink(free_, i);
    slots_[i].texture = texture;
    slots_[i].bytes = bytes;
    slots_[i].tick = tick_++;
    pushFront(recent_, i);
    recentBytes_ += bytes;
    age();
    trim();
}

void GlTexturePool::age()
{
    while (recent_.count > 3 || recentBytes_ > budget_ / 4) {
        const std::int32_t i = recent_.back;
        Slot& slot = slots_[i];
        unlink(recent_, i);
        recentBytes_ -= std::min(recentBytes_, slot.bytes);
        pooledBytes_ += slot.bytes;
        pushFront(classes_[sizeClass(slot.bytes)], i);
        if (gl().InvalidateTexImage) {
            for (std::int32_t level = 0; level < slot.texture.desc.mipLevelCount(); ++level)
                gl().InvalidateTexImage(slot.texture.name, level);
        } else if (!slot.texture.desc.isImmutable()) {
            slot.texture.allocate(nullptr, 0);
        }
    }
}

void GlTexturePool::trim()
{
    while (free_.count == 0 || pooledBytes_ > budget_) {
        std::int32_t chosen = -1;
        std::uint64_t bestScore = 0;
        std::uint64_t weight = 1;
        for (auto& list : classes_) {
            if (list.count == 0)
                continue;
            const std::uint64_t score = (tick_ - slots_[list.back].tick) * weight;
            if (chosen < 0 || score > bestScore) {
                chosen = std::int32_t(&list - classes_.data());
                bestScore = score;
            }
            ++weight;
        }
        if (chosen < 0)
            break; // nothing pooled: the recent list holds what is left
        auto& list = classes_[chosen];
        const std::int32_t i = list.back;
        pooledBytes_ -= std::min(pooledBytes_, slots_[i].bytes);
        deletions_.push_back(slots_[i].texture.name);
        unlink(list, i);
        pushFront(free_, i);
    }
    flushDeletions();
}

void GlTexturePool::flushDeletions()
{
    if (!deletions_.empty()) {
        gl().DeleteTextures(GLsizei(deletions_.size()), deletions_.data());
        deletions_.clear();
    }
}

void GlTexturePool::setBudget(std::uint64_t budget)
{
    budget_ = budget;
    age();
    trim();
}

void GlTexturePool::drain(List& list, std::uint64_t& counter)
{
    for (std::int32_t i = list.front; i >= 0; i = slots_[i].next) {
        deletions_.push_back(slots_[i].texture.name);
        counter -= std::min(counter, slots_[i].bytes);
    }
    flushDeletions();
    while (list.front >= 0) {
        const std::int32_t i = list.front;
        unlink(list, i);
        pushFront(free_, i);
    }
}

} // namespace Zdk
