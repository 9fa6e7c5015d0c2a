// File slots taken on the test's side until only a given number are free, as
// a script that keeps many files open leaves them; given back when it goes.
#pragma once

#include "cfile/cfile.h"

#include <vector>

namespace scripting_test {

class HeldFileSlots {
public:
    explicit HeldFileSlots(int left_free)
    {
        while (cfile_free_slots() > left_free) {
            cfile_stream* file = cfile_open_temporary();
            if (file == nullptr) {
                break;
            }
            m_files.push_back(file);
        }
    }
    ~HeldFileSlots()
    {
        for (cfile_stream* file : m_files) {
            cfile_close(file);
        }
    }
    HeldFileSlots(const HeldFileSlots&) = delete;
    HeldFileSlots& operator=(const HeldFileSlots&) = delete;

private:
    std::vector<cfile_stream*> m_files;
};

} // namespace scripting_test
