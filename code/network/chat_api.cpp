/*
 * Runs a lobby chat client over a non-blocking IRC connection, with all state in globals and
 * file-local variables for a single connection. The caller polls: chat_connect is called again
 * until it gives 1, while chat_get_string pulls bytes, joins them into lines and hands these to
 * chat_parse_line. A parsed line either becomes display text or changes state and queues commands,
 * which chat_get_command gives out in order. Joining, who-is and the channel list work the same
 * way: one call sends the request, and later calls look at what the parser has stored.
 */
#include "network/chat_api.h"

#include "network/vlnet2.h"

#include "localization/localize.h"
#include "playerman/player.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

// The incoming line as far as it has been read. It stays terminated after each byte, and
// Input_chat_length holds its length.
char Input_chat_buffer[MAXCHATBUFFER];

// In these three linked lists First is the head and Curr the tail, where new entries are appended.
// Both are null when the list is empty, so whatever removes the last entry must also clear the
// tail.
Chat_user* Firstuser = nullptr;
Chat_user* Curruser = nullptr;
Chat_channel* Firstchannel = nullptr;
Chat_channel* Currchannel = nullptr;
Chat_command* Firstcommand = nullptr;
Chat_command* Currcommand = nullptr;

namespace {

constexpr int max_host_length = 49;
constexpr int max_command_word = 199;
constexpr int max_msg_nick = 49;
// A nick change's data: two nicks and the blank between them.
constexpr int max_nick_change_text = 69;
// Sends that would block are retried this many times, 10 ms apart.
constexpr int send_retries = 50;

int Chatsock = -1;
bool Socket_connecting = false;
// Set once the TCP connection stands, before the login is answered, and cleared only by
// chat_disconnect. It stays true after the server has closed the connection, so chat_get_command
// can still deliver the queued CHAT_CMD_DISCONNECTED.
bool Socket_connected = false;
// The server closed the connection: nothing more is read or sent.
bool Socket_closed = false;
// Set by numeric 376, the end of the message of the day. chat_connect takes it as the sign that
// the login is through.
bool Motd_ended = false;
char Nick_name[CHAT_NICK_LEN];
// The callsign as it was at connect time. Replacements for a nick already in use are built from
// it, while Nick_name follows the nick in use now.
char Orig_nick[CHAT_NICK_LEN];
char Real_name[CHAT_REAL_NAME_LEN];
int Nick_variety = 0;
int Input_chat_length = 0;

char Chat_channel_name[CHAT_NICK_LEN];
bool Joining_channel = false;
int Joined_channel = 0; // 0 pending, 1 joined, -1 no such channel
int Chan_list_state = CHAT_CHANNEL_LIST_NONE;

char Whois_nick[CHAT_NICK_LEN];
bool Whois_in_progress = false;
bool Whois_not_online = false;
char Whois_real_name[CHAT_WHOIS_TEXT_LEN];
char Whois_channels[CHAT_WHOIS_TEXT_LEN];

// One buffer for all display text: a returned line holds only until the next call of display, so a
// caller that keeps it must copy it.
char Display_text[CHAT_DISPLAY_LEN];
// Holds the command given out last, so callers never own or free a queue entry. The next pop
// overwrites it.
Chat_command Popped_command;
std::string Channel_list_text;

// Copies at most size - 1 characters and terminates.
void copy_cut(char* dest, std::size_t size, const char* source)
{
    // The size must be at least 1, since size - 1 would wrap at 0. strnlen stops at the limit, so
    // the source is not scanned beyond what can be copied.
    const std::size_t length = ::strnlen(source, size - 1);
    std::memcpy(dest, source, length);
    dest[length] = '\0';
}

void copy_cut(char* dest, std::size_t size, const std::string& source)
{
    copy_cut(dest, size, source.c_str());
}

const char* display(const char* format, ...) KEST_PRINTF_FORMAT(1, 2);
const char* display(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(Display_text, sizeof(Display_text), format, args);
    va_end(args);
    return Display_text;
}

bool is_token_break(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The text from the index-th token on, a leading ':' dropped; "" when there
// is no such token.
std::string rest_from_token(int index, const char* line)
{
    const char* p = line;
    for (int n = 0;; ++n) {
        while (is_token_break(*p)) {
            ++p;
        }
        if (*p == '\0') {
            return {};
        }
        // A token starting with ':' takes in the rest of the line, so no later index exists. With
        // "a b :c d", index 1 gives "b :c d", index 2 gives "c d" and index 3 gives "".
        if (*p == ':') {
            return n == index ? std::string(p + 1) : std::string();
        }
        if (n == index) {
            return std::string(p);
        }
        while (*p != '\0' && !is_token_break(*p)) {
            ++p;
        }
    }
}

// Nicks and channel names are compared without regard to case, so "Ace" and "ACE" are the same
// user.
bool same_nick(const char* a, const char* b)
{
    return ::strcasecmp(a, b) == 0;
}

void close_socket()
{
    if (Chatsock >= 0) {
        ::close(Chatsock);
        Chatsock = -1;
    }
}

// Sends the whole text; false when the connection failed.
bool send_text(const std::string& text)
{
    if (Chatsock < 0 || Socket_closed) {
        return false;
    }
    // send may take only part of the text, so the loop goes on from the first unsent byte.
    std::size_t sent = 0;
    int retries = 0;
    while (sent < text.size()) {
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return. Without it
        // SIGPIPE would end the program by default.
        const ssize_t n = ::send(Chatsock, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        // The retries count for the whole text and are not reset by progress, so a full send
        // buffer can hold the caller for about half a second (50 waits of 10 ms) before the send
        // counts as failed.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && retries++ < send_retries) {
            pollfd entry = {Chatsock, POLLOUT, 0};
            ::poll(&entry, 1, 10);
            continue;
        }
        log_printf_category("Network", "Chat: send failed (%s)\n", std::strerror(errno));
        return false;
    }
    return true;
}

// Sends a line and returns the display text of the line as sent, its line
// end left off.
const char* send_and_show(const std::string& line)
{
    send_text(line + "\n\r");
    // The sent line goes through the parser as an outgoing one, so the player's own text gets the
    // same form as that of others: "PRIVMSG #vnet :hi" sent by Ace comes back as "[Ace] hi".
    return chat_parse_line(line.c_str(), true);
}

// Socket_connected must already be true, because chat_send_string drops everything before that and
// the login would never go out.
void register_with_server()
{
    char line[CHAT_REAL_NAME_LEN + 32];
    std::snprintf(line, sizeof(line), "/USER %s %s %s :%s", "user", "user", "user", Real_name);
    chat_send_string(line, true);
    std::snprintf(line, sizeof(line), "/NICK %s", Nick_name);
    chat_send_string(line, true);
}

// A CTCP request or reply: the text after the leading 0x01 up to the closing one.
std::string ctcp_text(const std::string& message)
{
    // The text must not be empty: substr(1) throws on an empty string. Both callers first check
    // that the message starts with 0x01.
    std::string text = message.substr(1);
    const std::size_t end = text.find('\x01');
    if (end != std::string::npos) {
        text.erase(end);
    }
    return text;
}

// Gives the text to show, or null when there is none. For an outgoing message nick is the player's
// own and target the receiver, which decides between the "to" and "from" wording.
const char* parse_privmsg(const char* nick, const char* params, bool outgoing)
{
    const std::string target = chat_get_token(0, params);
    const std::string message = rest_from_token(1, params);
    if (!message.empty() && message[0] == '\x01') {
        const std::string ctcp = ctcp_text(message);
        const std::string word = chat_get_token(0, ctcp.c_str());
        const std::string args = rest_from_token(1, ctcp.c_str());
        // An action counts the same in both directions, so this comes before the outgoing check:
        // the CTCP text "ACTION waves" from Ace shows as "* Ace waves".
        if (::strcasecmp(word.c_str(), "ACTION") == 0) {
            return display("* %s %s", nick, args.c_str());
        }
        if (outgoing) {
            return display("** CTCP %s %s %s", target.c_str(), word.c_str(), args.c_str());
        }
        if (::strcasecmp(word.c_str(), "PING") == 0) {
            // The arguments go back unchanged, as the asking side works out the delay from them.
            // The answer is a NOTICE, which this parser does not answer in turn, so two clients
            // cannot keep replying to each other.
            const std::string answer = std::string("/NOTICE ") + nick + " :\x01PING " + args + "\x01";
            chat_send_string(answer.c_str(), true);
            return nullptr;
        }
        if (::strcasecmp(word.c_str(), "VERSION") == 0) {
            return nullptr;
        }
        return display(XSTR("** CTCP Message from %s (%s)", 635), nick, ctcp.c_str());
    }
    if (target[0] == '#') {
        return display("[%s] %s", nick, message.c_str());
    }
    if (outgoing) {
        return display("Private Message to <%s>: %s", target.c_str(), message.c_str());
    }
    return display("Private Message from <%s>: %s", nick, message.c_str());
}

// Parameter 0 of a numeric reply is the player's own nick, so the useful ones start at 1. Most
// replies only store something for a polling function to find, and numbers not listed are ignored.
const char* parse_numeric(const char* command, const char* params)
{
    const int number = std::atoi(command);
    switch (number) {
    case 403:
        // Picked up by the next chat_join_channel call, which then gives -1 and forgets the
        // channel name.
        Joined_channel = -1;
        return nullptr;
    case 401:
        Whois_not_online = true;
        return display(XSTR("**Error: %s is not online!", 639), chat_get_token(1, params).c_str());
    case 311:
        // The parameters are "me nick user host * :real name", so token 5 is the real name with
        // its blanks kept.
        copy_cut(Whois_real_name, sizeof(Whois_real_name), rest_from_token(5, params));
        return nullptr;
    case 319:
        copy_cut(Whois_channels, sizeof(Whois_channels), rest_from_token(2, params));
        return nullptr;
    case 318:
        // The who-is answer has ended without a channel line. The "*" tells "in no channel" apart
        // from the empty text that stands while the answer is still coming in.
        if (Whois_channels[0] == '\0') {
            copy_cut(Whois_channels, sizeof(Whois_channels), "*");
        }
        return nullptr;
    case 321:
        // A new list replaces an old one that was not fetched. Without this the new entries would
        // be appended to it.
        chat_free_channels();
        Chan_list_state = CHAT_CHANNEL_LIST_RECEIVING;
        return nullptr;
    case 322:
        // Entries count only between 321 and 323. For "me #vnet 12 :Talk" the name is "#vnet", the
        // user count 12 and the topic "Talk".
        if (Chan_list_state == CHAT_CHANNEL_LIST_RECEIVING) {
            const std::string users = chat_get_token(2, params);
            chat_add_channel(chat_get_token(1, params).c_str(), static_cast<ushort>(std::atoi(users.c_str())),
                rest_from_token(3, params).c_str());
        }
        return nullptr;
    case 323:
        Chan_list_state = CHAT_CHANNEL_LIST_COMPLETE;
        return nullptr;
    case 353: {
        // The parameters are "me = #vnet :@Ace Bob": the names start at token 3 and are then split
        // again, which adds Ace and Bob.
        const std::string names = rest_from_token(3, params);
        for (int i = 0;; ++i) {
            std::string name = chat_get_token(i, names.c_str());
            if (name.empty()) {
                break;
            }
            // Operator and voice marks are not part of the nick.
            if (name[0] == '@' || name[0] == '+') {
                name.erase(0, 1);
            }
            if (!name.empty()) {
                chat_add_user(name.c_str());
            }
        }
        return nullptr;
    }
    case 376:
        Motd_ended = true;
        return display("!EMOTD$#!");
    case 372:
    case 377:
        // The mark in front lets the reader of the text tell these lines from chat, and the line
        // with "!EMOTD$#!" tells it that they are complete.
        return display("!MOTD$#!%s", rest_from_token(1, params).c_str());
    case 432:
        chat_add_command(CHAT_CMD_DISCONNECTED, nullptr);
        return display("%s", XSTR("Your nickname contains invalid characters", 640));
    case 433: {
        // The original nick and a counter, cut to the nick's length.
        copy_cut(Nick_name, sizeof(Nick_name), std::string(Orig_nick) + std::to_string(Nick_variety));
        ++Nick_variety;
        const std::string line = std::string("/NICK ") + Nick_name;
        chat_send_string(line.c_str(), true);
        return nullptr;
    }
    default:
        return nullptr;
    }
}

const char* parse_command(const char* nick, const char* command, const char* params)
{
    if (::strcasecmp(command, "NOTICE") == 0) {
        // Only CTCP replies other than PING are shown. Ordinary notices are dropped.
        const std::string message = rest_from_token(1, params);
        if (!message.empty() && message[0] == '\x01') {
            const std::string ctcp = ctcp_text(message);
            if (::strcasecmp(chat_get_token(0, ctcp.c_str()).c_str(), "PING") != 0) {
                return display(XSTR("** CTCP Message from %s (%s)", 635), nick, ctcp.c_str());
            }
        }
        return nullptr;
    }
    if (::strcasecmp(command, "JOIN") == 0) {
        if (same_nick(nick, Nick_name)) {
            Joined_channel = 1;
            // With the autoselect name the server picks the channel, and its real name is known
            // only from this reply. It must replace the placeholder, since messages and the later
            // PART are addressed with Chat_channel_name.
            if (same_nick(Chat_channel_name, CHAT_AUTOSELECT_CHANNEL)) {
                copy_cut(Chat_channel_name, sizeof(Chat_channel_name), chat_get_token(0, params));
                chat_add_command(CHAT_CMD_CHANNEL_CHANGED, Chat_channel_name);
            }
        }
        chat_add_user(nick);
        return nullptr;
    }
    if (::strcasecmp(command, "PART") == 0) {
        // The player has left, so the whole list goes. The removal after it then finds nothing and
        // does no harm.
        if (same_nick(nick, Nick_name)) {
            chat_clear_users();
        }
        chat_remove_user(nick);
        return nullptr;
    }
    if (::strcasecmp(command, "KICK") == 0) {
        const std::string channel = chat_get_token(0, params);
        const std::string kicked = chat_get_token(1, params);
        const std::string reason = rest_from_token(2, params);
        if (same_nick(kicked.c_str(), Nick_name)) {
            // Without a channel name, plain text and "/me" are no longer sent, and the next join
            // sends no PART for a channel the player is not in.
            Chat_channel_name[0] = '\0';
            chat_add_command(CHAT_CMD_KICKED, nullptr);
            chat_clear_users();
        }
        chat_remove_user(kicked.c_str());
        return display(XSTR("*** %s has kicked %s from channel %s (%s)", 637), nick, kicked.c_str(), channel.c_str(),
            reason.c_str());
    }
    if (::strcasecmp(command, "NICK") == 0) {
        const std::string new_nick = chat_get_token(0, params);
        char old_nick[CHAT_NICK_LEN];
        copy_cut(old_nick, sizeof(old_nick), nick);
        if (same_nick(old_nick, Nick_name)) {
            copy_cut(Nick_name, sizeof(Nick_name), new_nick);
        }
        char change[max_nick_change_text + 1];
        std::snprintf(change, sizeof(change), "%s %s", old_nick, new_nick.c_str());
        chat_add_command(CHAT_CMD_NICK_CHANGED, change);
        // Removing comes before adding because names are compared without case. For a change from
        // "ace" to "Ace" an add done first would count as a duplicate, and the removal would then
        // drop the user altogether.
        chat_remove_user(old_nick);
        chat_add_user(new_nick.c_str());
        return display(XSTR("*** %s is now known as %s", 638), old_nick, new_nick.c_str());
    }
    if (::strcasecmp(command, "PING") == 0) {
        // The server drops clients that leave its PING unanswered, so this works only as long as
        // the caller keeps reading.
        const std::string line = "/PONG :" + chat_get_token(0, params);
        chat_send_string(line.c_str(), true);
        return nullptr;
    }
    if (::strcasecmp(command, "QUIT") == 0) {
        chat_remove_user(nick);
        return nullptr;
    }
    if (command[0] >= '0' && command[0] <= '9') {
        return parse_numeric(command, params);
    }
    return nullptr;
}

} // namespace

// ---- Connection ----

int chat_connect(const char* server, const char* real_name)
{
    if (!Socket_connecting) {
        if (server == nullptr || Player == nullptr) {
            return -1;
        }
        copy_cut(Nick_name, sizeof(Nick_name), Player->callsign);
        copy_cut(Orig_nick, sizeof(Orig_nick), Player->callsign);
        copy_cut(Real_name, sizeof(Real_name), real_name != nullptr ? real_name : "");
        Nick_variety = 0;
        // Clearing the users queues a CHAT_CMD_USER_LEFT for each, so the commands are reset after
        // it. The other way round, users of the last session would be reported in the new one.
        chat_clear_users();
        chat_reset_commands();
        Motd_ended = false;
        Socket_closed = false;
        Input_chat_length = 0;
        Input_chat_buffer[0] = '\0';

        const char* colon = std::strchr(server, ':');
        if (colon == nullptr) {
            return -1;
        }
        char host[max_host_length + 1];
        // The size is that of the part before the colon plus its terminator: for "host:6667" the
        // colon is at 4, so size 5 copies the 4 characters "host". A longer name is cut at 49.
        copy_cut(host, std::min<std::size_t>(sizeof(host), static_cast<std::size_t>(colon - server) + 1), server);
        const long port = std::strtol(colon + 1, nullptr, 10);
        if (port <= 0 || port > 65535) {
            return -1;
        }

        close_socket();
        Chatsock = ::socket(AF_INET6, SOCK_STREAM, 0);
        if (Chatsock < 0) {
            return -1;
        }
        // Turning IPV6_V6ONLY off lets the IPv6 socket reach IPv4 hosts through mapped addresses.
        // It has to be set before the bind.
        const int off = 0;
        ::setsockopt(Chatsock, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off));
        sockaddr_in6 local = {};
        if (!vlnet_get_addr(nullptr, 0, &local, 0) ||
            ::bind(Chatsock, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
            log_printf("bail!\n");
            close_socket();
            return -1;
        }
        ::fcntl(Chatsock, F_SETFL, ::fcntl(Chatsock, F_GETFL, 0) | O_NONBLOCK);
        sockaddr_in6 remote = {};
        if (!vlnet_get_addr(host, static_cast<ushort>(port), &remote, 0)) {
            close_socket();
            return -2;
        }
        if (::connect(Chatsock, reinterpret_cast<const sockaddr*>(&remote), sizeof(remote)) == 0) {
            // Connected at once: the login goes out as it would after a wait.
            Socket_connecting = true;
            // Set before the login goes out, since chat_send_string sends nothing without it.
            Socket_connected = true;
            register_with_server();
            return 0;
        }
        if (errno == EINPROGRESS || errno == EWOULDBLOCK) {
            Socket_connecting = true;
            return 0;
        }
        // Anything else: the next call starts again.
        close_socket();
        return 0;
    }

    if (Motd_ended) {
        return 1;
    }
    if (Socket_connected) {
        return 0;
    }
    // A non-blocking connect reports its end by making the socket writable, on failure as well, so
    // SO_ERROR has to tell which it was. The zero timeout keeps this call from waiting.
    pollfd entry = {Chatsock, POLLOUT, 0};
    if (::poll(&entry, 1, 0) > 0) {
        int error = 0;
        socklen_t length = sizeof(error);
        ::getsockopt(Chatsock, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error == 0 && (entry.revents & POLLOUT) != 0) {
            Socket_connected = true;
            register_with_server();
            return 0;
        }
        if (error == EINPROGRESS || error == EWOULDBLOCK) {
            return 0;
        }
        close_socket();
        // With this cleared the next call starts a fresh attempt instead of polling a closed
        // socket.
        Socket_connecting = false;
        return -1;
    }
    return 0;
}

void chat_disconnect()
{
    close_socket();
    Socket_connecting = false;
    Socket_connected = false;
    Socket_closed = false;
    Motd_ended = false;
    Chat_channel_name[0] = '\0';
    Joining_channel = false;
    Joined_channel = 0;
    Whois_in_progress = false;
    Input_chat_length = 0;
    Input_chat_buffer[0] = '\0';
    // The departures queued here are thrown away by chat_reset_commands at the end, so that call
    // must stay after this one.
    chat_clear_users();
    chat_free_channels();
    Chan_list_state = CHAT_CHANNEL_LIST_NONE;
    chat_reset_commands();
}

bool chat_is_connected()
{
    return Socket_connected;
}

const char* chat_get_nick()
{
    return Nick_name;
}

const char* chat_get_channel()
{
    return Chat_channel_name;
}

int chat_channel_list_state()
{
    return Chan_list_state;
}

// ---- Reading and sending ----

const char* chat_get_string()
{
    return Socket_connected ? chat_get_string_unchecked() : nullptr;
}

// Never waits. Lines that produce no display text are handled within the loop, and the call ends
// at the first line with something to show or when no more bytes are there.
const char* chat_get_string_unchecked()
{
    while (Chatsock >= 0 && !Socket_closed) {
        pollfd entry = {Chatsock, POLLIN, 0};
        if (::poll(&entry, 1, 0) <= 0) {
            return nullptr;
        }
        char byte = 0;
        // Reading one byte at a time leaves everything after the finished line in the socket for
        // the next call, so no second buffer is needed.
        const ssize_t got = ::recv(Chatsock, &byte, 1, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return nullptr;
        }
        // A result of 0 means the server closed the connection in order; other errors are treated
        // the same.
        if (got <= 0) {
            // The server is gone: the lobby hears it once.
            Socket_closed = true;
            close_socket();
            chat_add_command(CHAT_CMD_DISCONNECTED, nullptr);
            return nullptr;
        }
        if (const char* shown = chat_take_byte(byte)) {
            return shown;
        }
    }
    return nullptr;
}

const char* chat_take_byte(char byte)
{
    if (byte == '\r' || byte == '\n') {
        // Lines end in "\r\n": the first character finishes the line and the second finds an empty
        // buffer, which is skipped here.
        if (Input_chat_length == 0) {
            return nullptr;
        }
        char line[MAXCHATBUFFER];
        std::memcpy(line, Input_chat_buffer, static_cast<std::size_t>(Input_chat_length));
        line[Input_chat_length] = '\0';
        Input_chat_length = 0;
        Input_chat_buffer[0] = '\0';
        return chat_parse_line(line, false);
    }
    // Characters beyond what a line holds are dropped.
    if (Input_chat_length < MAXCHATBUFFER - 1) {
        Input_chat_buffer[Input_chat_length++] = byte;
        Input_chat_buffer[Input_chat_length] = '\0';
    }
    return nullptr;
}

// Text without a leading '/' goes to the current channel. With raw set, a command goes out as it
// stands without its slash; otherwise only msg, me, xyz and list are accepted. Gives the text to
// show, or null when there is none.
const char* chat_send_string(const char* text, bool raw)
{
    if (!Socket_connected || text == nullptr) {
        return nullptr;
    }
    if (text[0] != '/') {
        if (Chat_channel_name[0] == '\0') {
            return nullptr;
        }
        return send_and_show(std::string("PRIVMSG ") + Chat_channel_name + " :" + text);
    }
    const char* command = text + 1;
    std::string word = chat_get_token(0, command);
    if (word.size() > static_cast<std::size_t>(max_command_word)) {
        word.resize(static_cast<std::size_t>(max_command_word));
    }
    // What follows the command word and its blank.
    const char* after_word = command;
    while (is_token_break(*after_word)) {
        ++after_word;
    }
    while (*after_word != '\0' && !is_token_break(*after_word)) {
        ++after_word;
    }
    // Just one blank is skipped, so further blanks in front of the text are kept.
    if (*after_word != '\0') {
        ++after_word;
    }

    if (::strcasecmp(word.c_str(), "msg") == 0) {
        std::string nick = chat_get_token(1, command);
        nick.resize(std::min(nick.size(), static_cast<std::size_t>(max_msg_nick)));
        // after_word still starts with the nick, which is stepped over here: "/msg Bob hi there"
        // goes out as "PRIVMSG Bob :hi there".
        const char* message = after_word;
        while (is_token_break(*message)) {
            ++message;
        }
        while (*message != '\0' && !is_token_break(*message)) {
            ++message;
        }
        while (is_token_break(*message)) {
            ++message;
        }
        return send_and_show("PRIVMSG " + nick + " :" + message);
    }
    if (::strcasecmp(word.c_str(), "me") == 0) {
        if (Chat_channel_name[0] == '\0') {
            return nullptr;
        }
        return send_and_show(std::string("PRIVMSG ") + Chat_channel_name + " :\x01" + "ACTION " + after_word + "\x01");
    }
    if (::strcasecmp(word.c_str(), "xyz") == 0) {
        send_text(std::string(after_word) + "\n\r");
        return nullptr;
    }
    if (raw || ::strcasecmp(word.c_str(), "list") == 0) {
        send_text(std::string(command) + "\n\r");
        return nullptr;
    }
    return XSTR("Unrecognized command", 634);
}

// Splits a line into sender, command and parameters: ":Ace!x PRIVMSG #vnet :hi there" gives nick
// "Ace", command "PRIVMSG" and parameters "#vnet :hi there", shown as "[Ace] hi there". A line
// longer than CHAT_MAX_LINE is ignored as a whole.
const char* chat_parse_line(const char* line, bool outgoing)
{
    if (line == nullptr || ::strnlen(line, CHAT_MAX_LINE + 1) > static_cast<std::size_t>(CHAT_MAX_LINE)) {
        return nullptr;
    }
    char nick[CHAT_NICK_LEN] = {};
    const char* rest = line;
    if (outgoing) {
        copy_cut(nick, sizeof(nick), Nick_name);
    } else if (line[0] == ':') {
        // The sender's prefix: its nick is what stands before '!'.
        const char* prefix_end = line + 1;
        while (*prefix_end != '\0' && !is_token_break(*prefix_end)) {
            ++prefix_end;
        }
        // The search stops at the end of the prefix. Otherwise a '!' in the message would be taken
        // for the end of the nick when a server name stands there alone.
        const char* bang = static_cast<const char*>(std::memchr(line + 1, '!', static_cast<std::size_t>(prefix_end - line - 1)));
        const std::size_t nick_length = static_cast<std::size_t>((bang != nullptr ? bang : prefix_end) - (line + 1));
        std::memcpy(nick, line + 1, std::min(nick_length, sizeof(nick) - 1));
        rest = prefix_end;
    }
    while (is_token_break(*rest)) {
        ++rest;
    }
    const std::string command = chat_get_token(0, rest);
    const char* params = rest;
    while (*params != '\0' && !is_token_break(*params)) {
        ++params;
    }
    while (is_token_break(*params)) {
        ++params;
    }
    if (::strcasecmp(command.c_str(), "PRIVMSG") == 0) {
        return parse_privmsg(nick, params, outgoing);
    }
    // Of the outgoing lines only messages have display text. The rest must not reach
    // parse_command, which would take them for events from the server.
    if (outgoing) {
        return nullptr;
    }
    return parse_command(nick, command.c_str(), params);
}

// ---- Commands, channels and who-is ----

const Chat_command* chat_get_command()
{
    return Socket_connected ? chat_pop_command() : nullptr;
}

// Gives the finished list once as "$name users topic " for each channel, such as "$#vnet 12 Talk
// ", then frees it. The text stays valid until the next list is fetched.
const char* chat_get_channel_list()
{
    if (!Socket_connected || Chan_list_state != CHAT_CHANNEL_LIST_COMPLETE) {
        return nullptr;
    }
    Channel_list_text.clear();
    for (const Chat_channel* channel = Firstchannel; channel != nullptr; channel = channel->next) {
        Channel_list_text += "$";
        Channel_list_text += channel->channel_name;
        Channel_list_text += " " + std::to_string(channel->users) + " ";
        Channel_list_text += channel->topic;
        Channel_list_text += " ";
    }
    chat_free_channels();
    Chan_list_state = CHAT_CHANNEL_LIST_NONE;
    return Channel_list_text.c_str();
}

// The first call leaves the old channel and asks for the new one. Later calls ignore the argument
// and report 0 while waiting, 1 when joined and -1 when there is no such channel. Once 1 or -1 was
// given, a call with a name starts a new join.
int chat_join_channel(const char* channel)
{
    if (!Socket_connected) {
        return -1;
    }
    if (!Joining_channel) {
        if (channel == nullptr) {
            return 0;
        }
        if (Chat_channel_name[0] != '\0') {
            chat_send_string((std::string("/PART ") + Chat_channel_name).c_str(), true);
        }
        copy_cut(Chat_channel_name, sizeof(Chat_channel_name), channel);
        chat_send_string((std::string("/JOIN ") + Chat_channel_name).c_str(), true);
        Joining_channel = true;
        Joined_channel = 0;
        return 0;
    }
    if (Joined_channel == 1) {
        Joining_channel = false;
        return 1;
    }
    if (Joined_channel == -1) {
        Joining_channel = false;
        Chat_channel_name[0] = '\0';
        return -1;
    }
    return 0;
}

// Called with a nick it asks, and called with null it polls: null while waiting, "-1" when the
// user is not online, else the real name. Each answer is given once.
const char* chat_whois(const char* nick)
{
    if (nick != nullptr) {
        // A new question; one still unanswered is forgotten.
        copy_cut(Whois_nick, sizeof(Whois_nick), nick);
        Whois_real_name[0] = '\0';
        Whois_channels[0] = '\0';
        Whois_not_online = false;
        Whois_in_progress = true;
        chat_send_string((std::string("/WHOIS ") + Whois_nick).c_str(), true);
        return nullptr;
    }
    if (!Whois_in_progress) {
        return nullptr;
    }
    if (Whois_not_online) {
        Whois_in_progress = false;
        return "-1";
    }
    if (Whois_real_name[0] != '\0') {
        Whois_in_progress = false;
        return Whois_real_name;
    }
    return nullptr;
}

// May still be empty when chat_whois has given the real name, as the channels come in a later
// reply.
const char* chat_whois_channels()
{
    return Whois_channels;
}

// ---- Helpers ----

std::string chat_get_token(int index, const char* line)
{
    if (line == nullptr || index < 0) {
        return {};
    }
    const char* p = line;
    for (int n = 0;; ++n) {
        while (is_token_break(*p)) {
            ++p;
        }
        if (*p == '\0') {
            return {};
        }
        // A token with a leading ':' runs to the end of the line, blanks included, so it can only
        // be the last one: in "a :b c" token 1 is "b c" and token 2 is "".
        if (*p == ':') {
            return n == index ? std::string(p + 1) : std::string();
        }
        const char* start = p;
        while (*p != '\0' && !is_token_break(*p)) {
            ++p;
        }
        if (n == index) {
            return std::string(start, p);
        }
    }
}

void chat_add_user(const char* nick)
{
    if (nick == nullptr || nick[0] == '\0') {
        return;
    }
    // The server names the player both in the JOIN reply and in the names list, so a nick already
    // listed is passed over without a second CHAT_CMD_USER_JOINED.
    for (const Chat_user* user = Firstuser; user != nullptr; user = user->next) {
        if (same_nick(user->nick_name, nick)) {
            return;
        }
    }
    auto* user = new (std::nothrow) Chat_user;
    if (user == nullptr) {
        report_out_of_memory();
        return;
    }
    copy_cut(user->nick_name, sizeof(user->nick_name), nick);
    if (Curruser != nullptr) {
        Curruser->next = user;
    } else {
        Firstuser = user;
    }
    Curruser = user;
    chat_add_command(CHAT_CMD_USER_JOINED, user->nick_name);
}

void chat_remove_user(const char* nick)
{
    if (nick == nullptr) {
        return;
    }
    Chat_user* previous = nullptr;
    for (Chat_user* user = Firstuser; user != nullptr; previous = user, user = user->next) {
        if (!same_nick(user->nick_name, nick)) {
            continue;
        }
        (previous != nullptr ? previous->next : Firstuser) = user->next;
        // When the last user goes, the tail moves back to the one before, or to null if the list
        // is now empty. Left alone, it would point to freed memory at the next add.
        if (Curruser == user) {
            Curruser = previous;
        }
        // The nick is read from the entry, so the command is queued before the entry is deleted.
        chat_add_command(CHAT_CMD_USER_LEFT, user->nick_name);
        delete user;
        return;
    }
}

void chat_clear_users()
{
    while (Firstuser != nullptr) {
        Chat_user* user = Firstuser;
        Firstuser = user->next;
        chat_add_command(CHAT_CMD_USER_LEFT, user->nick_name);
        delete user;
    }
    Curruser = nullptr;
}

void chat_add_channel(const char* name, ushort users, const char* topic)
{
    auto* channel = new (std::nothrow) Chat_channel;
    if (channel == nullptr) {
        report_out_of_memory();
        return;
    }
    // 32 characters of the name are used.
    copy_cut(channel->channel_name, CHAT_CHANNEL_NAME_LEN - 1, name != nullptr ? name : "");
    channel->users = users;
    copy_cut(channel->topic, sizeof(channel->topic), topic != nullptr ? topic : "");
    if (Currchannel != nullptr) {
        Currchannel->next = channel;
    } else {
        Firstchannel = channel;
    }
    Currchannel = channel;
}

void chat_free_channels()
{
    while (Firstchannel != nullptr) {
        Chat_channel* channel = Firstchannel;
        Firstchannel = channel->next;
        delete channel;
    }
    Currchannel = nullptr;
}

// Copies the data, cut to the entry's size, so the caller's text need not outlive the call. Null
// data is stored as an empty text.
void chat_add_command(short command, const char* data)
{
    auto* entry = new (std::nothrow) Chat_command;
    if (entry == nullptr) {
        report_out_of_memory();
        return;
    }
    entry->command = command;
    copy_cut(entry->data, sizeof(entry->data), data != nullptr ? data : "");
    if (Currcommand != nullptr) {
        Currcommand->next = entry;
    } else {
        Firstcommand = entry;
    }
    Currcommand = entry;
}

const Chat_command* chat_pop_command()
{
    Chat_command* entry = Firstcommand;
    if (entry == nullptr) {
        return nullptr;
    }
    Firstcommand = entry->next;
    // The queue is now empty, so the tail must not go on pointing to the entry deleted below.
    if (Firstcommand == nullptr) {
        Currcommand = nullptr;
    }
    Popped_command.command = entry->command;
    std::memcpy(Popped_command.data, entry->data, sizeof(Popped_command.data));
    Popped_command.next = nullptr;
    delete entry;
    return &Popped_command;
}

// Drops the waiting commands undelivered. Popped_command is left as it is, so a command already
// given out stays readable.
void chat_reset_commands()
{
    while (Firstcommand != nullptr) {
        Chat_command* entry = Firstcommand;
        Firstcommand = entry->next;
        delete entry;
    }
    Currcommand = nullptr;
}
