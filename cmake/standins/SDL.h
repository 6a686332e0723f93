// Stand-in searched before the system folders by every library but platform/.
#error "SDL, Box2D and libcurl are used through platform/ only"
