#pragma once
// Every live instance of a class, in the order they were made, for the few classes that a
// frame looks for by kind (the drawing camera, the sun): asking them beats walking a
// level's thousands of objects each frame. Main thread only, like the scenes.
#include <algorithm>
#include <vector>

namespace sky {

template <class T>
class Instances {
  public:
    Instances() { list().push_back(this); }
    ~Instances() { std::erase(list(), this); }
    Instances(const Instances&) = delete;
    Instances& operator=(const Instances&) = delete;

    template <class F>
    static void forEach(F&& f) {
        for (Instances* i : list()) f(*static_cast<T*>(i));
    }

  private:
    static std::vector<Instances*>& list() {
        static std::vector<Instances*> all;
        return all;
    }
};

}  // namespace sky
