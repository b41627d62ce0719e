// sdl_backend.cpp -- the SDL2 backend (being written).
