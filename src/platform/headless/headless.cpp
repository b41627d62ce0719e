// headless.cpp -- the headless backend (being written).
