// machine_load.h -- what else the machine is doing, reported beside the frame figures: the
// ratio of the real frame to the empty one moves with the load and with how many threads the
// software rasteriser has, since the empty frame is nearly all its work.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>

namespace machine_load {

// The load average over the last minute; -1 where the system gives none.
inline double lastMinute() {
    double load[1];
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// This process's threads that llvmpipe named for itself ("llvmpipe-0" and on): 0 with another
// driver, or before the first context.
inline int rasteriserThreads() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks)
        return 0;
    int n = 0;
    while (const dirent* task = readdir(tasks)) {
        std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("llvmpipe-", 0) == 0)
            ++n;
    }
    closedir(tasks);
    return n;
}

} // namespace machine_load
