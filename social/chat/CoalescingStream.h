#pragma once
// A layer of the chat transport's network stream. Brings in the networking library: include
// only from the chat transport's .cpp files.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

namespace Platform {

// Sits between the web-socket framing and TLS and gathers frames: a write is held in the layer
// and reported done at the next poll (as a write into the kernel's socket buffer would be);
// the held bytes go to TLS together, as one write, from a posted step, once nothing holds
// them back. While the socket's own send queue has more messages behind the current one it
// holds the layer (Hold), so a burst of messages leaves as a few TLS records and system calls
// rather than one of each per message; at most FlushBytes wait. A failed network write fails
// every write after it. Reads pass straight through. One network write at a time; the
// socket's I/O context only.
template <class NextLayer>
class CoalescingStream {
public:
    using executor_type = typename NextLayer::executor_type;
    using next_layer_type = NextLayer;
    static constexpr size_t FlushBytes = 16384;  // one TLS record

    template <class... Args>
    explicit CoalescingStream(Args&&... args)
        : next(std::forward<Args>(args)...), state(std::make_shared<State>()) {}

    executor_type get_executor() noexcept { return next.get_executor(); }
    NextLayer& next_layer() noexcept { return next; }
    const NextLayer& next_layer() const noexcept { return next; }

    template <class Buffers, class Token>
    auto async_read_some(const Buffers& buffers, Token&& token) {
        return next.async_read_some(buffers, std::forward<Token>(token));
    }

    template <class Buffers, class Token>
    auto async_write_some(const Buffers& buffers, Token&& token) {
        return boost::asio::async_initiate<Token, void(boost::system::error_code, size_t)>(
            [this](auto handler, const Buffers& data) {
                const boost::system::error_code failure = state->failure;
                size_t count = 0;
                if (!failure) {
                    count = boost::asio::buffer_size(data);
                    const size_t at = state->pending.size();
                    state->pending.resize(at + count);
                    boost::asio::buffer_copy(boost::asio::buffer(state->pending.data() + at, count),
                                             data);
                    if (!state->held || state->pending.size() >= FlushBytes)
                        ScheduleFlush();
                }
                auto executor = boost::asio::get_associated_executor(handler, get_executor());
                boost::asio::post(
                    executor, boost::beast::bind_front_handler(std::move(handler), failure, count));
            },
            token, buffers);
    }

    // While held, written bytes wait for the release (or for FlushBytes of them).
    void Hold(bool hold) {
        state->held = hold;
        if (!hold && !state->pending.empty())
            ScheduleFlush();
    }

    // Runs `then` once every byte written has gone to the next layer (or failed to).
    void AfterFlush(std::function<void()> then) {
        state->held = false;
        if (!state->flushing && !state->scheduled && state->pending.empty()) {
            then();
            return;
        }
        state->waiting.push_back(std::move(then));
        if (!state->pending.empty())
            ScheduleFlush();
    }

private:
    struct State {
        std::vector<char> pending;  // written, not yet handed on
        std::vector<char> sending;  // on its way to the next layer
        bool held = false;
        bool scheduled = false;
        bool flushing = false;
        boost::system::error_code failure;
        std::vector<std::function<void()>> waiting;
    };

    void ScheduleFlush() {
        if (state->scheduled || state->flushing)
            return;
        state->scheduled = true;
        // Later writes of this poll join the same network write.
        boost::asio::post(get_executor(), [this, keep = state] {
            keep->scheduled = false;
            Flush();
        });
    }

    void Flush() {
        if (state->flushing || state->pending.empty()) {
            RunWaiting();
            return;
        }
        state->flushing = true;
        state->sending.swap(state->pending);
        boost::asio::async_write(
            next, boost::asio::buffer(state->sending),
            [this, keep = state](const boost::system::error_code& ec, size_t) {
                keep->flushing = false;
                keep->sending.clear();
                if (ec) {
                    keep->failure = ec;
                    keep->pending.clear();
                }
                if (!keep->pending.empty() && (!keep->held || keep->pending.size() >= FlushBytes)) {
                    Flush();
                } else {
                    RunWaiting();
                }
            });
    }

    void RunWaiting() {
        if (state->flushing || state->scheduled || !state->pending.empty())
            return;
        std::vector<std::function<void()>> due = std::exchange(state->waiting, {});
        for (auto& then : due)
            then();
    }

    NextLayer next;
    std::shared_ptr<State> state;
};

// The closing handshake's teardown waits for the held bytes (the close frame among them), then
// tears the next layer down.
template <class NextLayer, class Handler>
void async_teardown(boost::beast::role_type role, CoalescingStream<NextLayer>& stream,
                    Handler&& handler) {
    auto shared = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
    stream.AfterFlush([role, &stream, shared] {
        using boost::beast::websocket::async_teardown;
        async_teardown(role, stream.next_layer(), std::move(*shared));
    });
}

}  // namespace Platform
