// Game sounds by meaning: the typed handle that names an entry of the game
// sound table. The table and its readers are not built yet; records that
// refer to sounds hold this handle, which stays invalid until they are.
#pragma once

// An index into the game sound table; -1 (the default) names no sound.
class gamesnd_id {
public:
    constexpr gamesnd_id() = default;
    constexpr explicit gamesnd_id(int index) : m_index(index) {}

    constexpr bool isValid() const { return m_index != -1; }
    constexpr int value() const { return m_index; }

    constexpr bool operator==(const gamesnd_id& other) const { return m_index == other.m_index; }
    constexpr bool operator!=(const gamesnd_id& other) const { return m_index != other.m_index; }

private:
    int m_index = -1;
};
