#pragma once

#include "ondrax/detail/shared_state.h"
#include "ondrax/future.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace ondrax {

namespace detail {

// Gathers the outcomes of several futures. The joined state holds the inputs
// until it completes; when it is dropped first, the inputs go with it.
template <class Inputs, class Results>
struct join_data {
    std::mutex mutex;
    Inputs inputs;
    Results results{};
    std::size_t outstanding = 0;
    std::size_t error_index = static_cast<std::size_t>(-1);
    std::exception_ptr error;

    // Under the mutex: the error of the lowest-indexed failed input wins, so
    // the outcome does not depend on the order in which inputs finish.
    void note_error(std::size_t index, std::exception_ptr e)
    {
        if (index < error_index) {
            error_index = index;
            error = std::move(e);
        }
    }
};

} // namespace detail

// A future of every value, in the order of the given futures; ready once all
// inputs are ready. If any input failed, it holds the error of the first
// failed input instead. An empty list gives a ready future at once.
// Continuations on it run, unless told otherwise, in the thread that
// completes the last input.
template <class T>
auto when_all(std::vector<future<T>> futures)
{
    using R = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
    using target_type = detail::shared_base<R>;
    using input_state = std::shared_ptr<detail::shared_base<T>>;
    using results_type = std::conditional_t<std::is_void_v<T>, detail::unit, std::vector<std::optional<T>>>;
    using join = detail::join_data<std::vector<input_state>, results_type>;

    auto target = std::make_shared<target_type>(immediate_executor{});
    auto data = std::make_shared<join>();
    for (auto& f : futures) {
        if (!f.valid())
            throw future_error(future_errc::no_state);
        data->inputs.push_back(f.shared_state());
    }
    futures.clear();
    if (data->inputs.empty()) {
        target->set_value(detail::stored_t<R>{});
        return future<R>(std::move(target));
    }
    data->outstanding = data->inputs.size();
    if constexpr (!std::is_void_v<T>)
        data->results.resize(data->inputs.size());

    std::vector<detail::shared_base<T>*> sources;
    for (auto& input : data->inputs)
        sources.push_back(input.get());
    auto keep = data->inputs;
    std::weak_ptr<join> weak_data = data;
    target->set_upstream(data);
    // Inputs that are ready already report during the loop; the join must not
    // look abandoned between two of them.
    detail::promise_ref<target_type> attaching(target);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i]->attach(immediate_executor{}, [promise = detail::promise_ref<target_type>(target), weak_data,
                                                  i]() mutable {
            auto to = promise.lock();
            auto d = weak_data.lock();
            if (!to || !d)
                return;
            std::unique_lock lock(d->mutex);
            auto from = std::move(d->inputs[i]);
            if (from->exception())
                d->note_error(i, from->exception());
            else if constexpr (!std::is_void_v<T>)
                d->results[i].emplace(detail::take_or_copy(from));
            if (--d->outstanding > 0)
                return;
            lock.unlock();
            to->drop_upstream();
            if (d->error) {
                to->set_exception(d->error);
            } else if constexpr (std::is_void_v<T>) {
                to->set_value(detail::unit{});
            } else {
                try {
                    R values;
                    values.reserve(d->results.size());
                    for (auto& value : d->results)
                        values.push_back(std::move(*value));
                    to->set_value(std::move(values));
                } catch (...) {
                    to->set_exception(std::current_exception());
                }
            }
        });
    }
    return future<R>(std::move(target));
}

// A future of the tuple of the values of futures of different types.
template <class... Ts>
    requires(sizeof...(Ts) > 0 && (!std::is_void_v<Ts> && ...))
future<std::tuple<Ts...>> when_all(future<Ts>... futures)
{
    using R = std::tuple<Ts...>;
    using target_type = detail::shared_base<R>;
    using join = detail::join_data<std::tuple<std::shared_ptr<detail::shared_base<Ts>>...>,
                                   std::tuple<std::optional<Ts>...>>;

    if (!(futures.valid() && ...))
        throw future_error(future_errc::no_state);
    auto target = std::make_shared<target_type>(immediate_executor{});
    auto data = std::make_shared<join>();
    data->inputs = std::tuple{futures.shared_state()...};
    data->outstanding = sizeof...(Ts);
    ((futures = future<Ts>()), ...);
    auto keep = data->inputs;
    std::weak_ptr<join> weak_data = data;
    target->set_upstream(data);
    detail::promise_ref<target_type> attaching(target);

    auto attach_one = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
        std::get<I>(keep)->attach(immediate_executor{}, [promise = detail::promise_ref<target_type>(target),
                                                         weak_data]() mutable {
            auto to = promise.lock();
            auto d = weak_data.lock();
            if (!to || !d)
                return;
            std::unique_lock lock(d->mutex);
            auto from = std::move(std::get<I>(d->inputs));
            if (from->exception())
                d->note_error(I, from->exception());
            else
                std::get<I>(d->results).emplace(detail::take_or_copy(from));
            if (--d->outstanding > 0)
                return;
            lock.unlock();
            to->drop_upstream();
            if (d->error) {
                to->set_exception(d->error);
                return;
            }
            try {
                to->set_value(std::apply([](auto&... values) { return R(std::move(*values)...); }, d->results));
            } catch (...) {
                to->set_exception(std::current_exception());
            }
        });
    };
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (attach_one(std::integral_constant<std::size_t, I>{}), ...);
    }(std::index_sequence_for<Ts...>{});
    return future<R>(std::move(target));
}

} // namespace ondrax
