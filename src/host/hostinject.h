// Failures a test injects into a host service's calls (internal to the host layer): after
// skip calls of its kind succeed, the next one answers the injected result, once.
#pragma once
#include "host/hostresult.h"

#include <cstddef>
#include <vector>

template <typename Call>
class HostFailureInjector {
public:
    void Add(Call call, int skip, HostResult result) { m_pending.push_back(Entry{call, skip, result}); }
    void Clear() { m_pending.clear(); }
    // The injected failure due for this call, or HOST_S_OK.
    HostResult Take(Call call)
    {
        for (size_t i = 0; i < m_pending.size(); ++i) {
            if (m_pending[i].call != call)
                continue;
            if (m_pending[i].skip-- > 0)
                return HOST_S_OK;
            HostResult r = m_pending[i].result;
            m_pending.erase(m_pending.begin() + long(i));
            return r;
        }
        return HOST_S_OK;
    }

private:
    struct Entry {
        Call call;
        int skip;
        HostResult result;
    };
    std::vector<Entry> m_pending;
};
