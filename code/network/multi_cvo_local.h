// What the lobby's sources share among themselves.
#pragma once

#include <cstddef>

// Copies at most size - 1 characters of source and terminates.
void multi_cvo_copy_cut(char* dest, std::size_t size, const char* source);

// The chat line store: made with the given number of records, freed.
void multi_cvo_chat_make_store(int records);
void multi_cvo_chat_free_store();
// Forgets the message of the day and its flag.
void multi_cvo_motd_reset();
