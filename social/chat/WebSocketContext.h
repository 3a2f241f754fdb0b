#pragma once
// The network objects behind WebSocketModule. Brings in the networking library: include only
// from the chat transport's .cpp files.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

namespace Platform {

struct WebSocketContext {
    boost::asio::io_context io;
    boost::asio::ssl::context tls{boost::asio::ssl::context::tls_client};
};

}  // namespace Platform
