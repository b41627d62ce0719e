// hub.h -- the lobby's rooms, held in memory only: who hosts, who sits where, what each may
// send and how fast. It knows clients by number; the server carries their frames.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rf::lobby {

struct Bounds {
  size_t max_rooms = 4096;
  size_t max_clients = 16 * 4096;
  size_t rooms_per_address = 8;
  size_t clients_per_address = 64;
  // A lockstep match sends a message every 15 ms at most each way; a catching-up seat
  // receives the tape so far in a burst.
  double messages_per_second = 400, message_burst = 2000;
  double room_bytes_per_second = 2 << 20, room_byte_burst = 16 << 20;
  size_t queued_bytes = 4 << 20;  // waiting to go out to one client
  // Codes that open no room, per address: a few typos, not a search of the codes.
  double wrong_codes_per_second = 1.0 / 6, wrong_code_burst = 10;
  size_t remembered_addresses = 1 << 16;
};

// What the hub asks of the server that carries its frames.
class Carrier {
public:
  virtual ~Carrier() = default;
  virtual void send(uint64_t client, std::string_view frame, bool binary) = 0;
  // Drops what waits to go out, sends "refused WHY" and closes; the hub hears gone() later.
  virtual void close(uint64_t client, std::string_view why) = 0;
  // The client is in a room: it may stay as long as it likes.
  virtual void settled(uint64_t client) = 0;
  virtual void udp(const std::string& address, std::string_view datagram) = 0;
  // Bytes waiting to go out to client.
  virtual size_t queued(uint64_t client) const = 0;
  virtual void log(const std::string& line) = 0;
};

class Hub {
public:
  Hub(Bounds bounds, Carrier& carrier) : bounds_(bounds), carrier_(carrier) {}

  // A client's connection is up; false (it is closed) when its address has too many.
  bool arrived(uint64_t client, const std::string& address, double now);
  void text(uint64_t client, std::string_view line, double now);
  void binary(uint64_t client, std::string_view frame, double now);
  void gone(uint64_t client);
  // A datagram on the meeting port from "IP:PORT".
  void datagram(const std::string& from, std::string_view bytes);

  size_t rooms() const { return rooms_.size(); }
  size_t clients() const { return clients_.size(); }

private:
  struct Bucket {
    double level = 0, at = -1;
    // Takes cost from what has come in at rate since, up to burst; false when there is not.
    bool take(double cost, double rate, double burst, double now);
  };
  struct Client {
    std::string address;  // IP only, what the bounds count by
    std::string token;
    std::string code;     // the room it hosts or sits in
    uint8_t seat = 0;     // 0: the host
    bool in_room = false;
    std::string met;      // IP:PORT its meeting came from
    Bucket messages;
  };
  struct Room {
    uint64_t host = 0;
    uint64_t serial = 0;
    std::map<uint8_t, uint64_t> seats;
    Bucket bytes;
  };
  struct Address {
    size_t clients = 0, rooms = 0;
    Bucket wrong_codes;
  };

  // The client, its message counted; null when it is unknown, or refused for too many.
  Client* counted(uint64_t id, double now);
  void open_room(uint64_t id, Client& c);
  void join(uint64_t id, Client& c, std::string_view code, double now);
  void signal(uint64_t id, Client& c, std::string_view rest);
  void refuse(uint64_t id, const std::string& why);
  void close_room(const std::string& code, const char* why);
  void relay(uint64_t to, std::string_view frame);
  void told_address(const Client& c);
  Address& address(const std::string& ip);
  void forget_idle_addresses();

  Bounds bounds_;
  Carrier& carrier_;
  std::unordered_map<uint64_t, Client> clients_;
  std::unordered_map<std::string, Room> rooms_;
  std::unordered_map<std::string, uint64_t> tokens_;
  std::unordered_map<std::string, Address> addresses_;
  uint64_t serial_ = 0;
};

}  // namespace rf::lobby
