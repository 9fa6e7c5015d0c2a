// Settings store: small persistent settings in sections of named text or number
// values. They live in the ini file "mv2_open.ini" in the configuration folder,
// or, in legacy configuration mode or without that file, in the registry store.
#pragma once

#include <cstdint>
#include <string>

struct config_key_node {
    char* name = nullptr;
    char* value = nullptr;
    config_key_node* next = nullptr;
};

struct config_section {
    char* name = nullptr;
    config_key_node* keys = nullptr;
    config_section* next = nullptr;
};

// The loaded ini file, sections and keys in file order.
struct config_profile {
    config_section* sections = nullptr;
};

// Null when no ini file is loaded; then every call goes to the registry store.
extern config_profile* Config_profile;

// Section may be null ("Default" in the ini file, the application key in the
// registry). The returned text stays valid until the next text read.
const char* os_config_read_string(const char* section, const char* name, const char* default_value = nullptr);
unsigned int config_read_uint(const char* section, const char* name, unsigned int default_value);
void config_write_string(const char* section, const char* name, const char* value);
void config_write_uint(const char* section, const char* name, unsigned int value);

// The in-memory ini file.
const char* config_profile_find(const char* section, const char* name);
void config_profile_set(const char* section, const char* name, const char* value);
void config_profile_load();
void config_profile_save();
void config_profile_free();

// Roots of the registry store.
enum class registry_root {
    LocalMachine,
    Users,
};

struct registry_key_location {
    registry_root root = registry_root::LocalMachine;
    std::string path;
};

// Where the settings of a section live in the registry store.
registry_key_location registry_key_path(const char* section, bool use_virtual_store);

// Last change of the application's registry key (normal or virtual-store
// location, whichever is later) in seconds since 1970; 0 when neither exists.
int64_t registry_last_write_time();

// The registry store's text value (at most 1024 bytes) or the default; the
// default also before os_startup.
const char* registry_read_string(const char* section, const char* name, const char* default_value);
