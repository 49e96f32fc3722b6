/* The least a JACK client costs on this machine: two output ports, each zeroed every cycle,
 * and nothing else. idle_cpu.py --floor measures it on the program's own server, so that the
 * program's cost at rest can be read against what any client pays there. Runs until SIGTERM. */
#include <jack/jack.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static jack_port_t* ports[2];
static volatile sig_atomic_t stopping = 0;

static int process(jack_nframes_t frames, void* unused)
{
    (void)unused;
    for (int i = 0; i < 2; ++i)
        memset(jack_port_get_buffer(ports[i], frames), 0, frames * sizeof(float));
    return 0;
}

static void stop(int signal)
{
    (void)signal;
    stopping = 1;
}

int main(void)
{
    jack_client_t* client = jack_client_open("ovra-floor", JackNoStartServer, NULL);
    if (client == NULL)
    {
        fprintf(stderr, "jack_floor: no JACK server to join\n");
        return 1;
    }
    ports[0] = jack_port_register(client, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    ports[1] = jack_port_register(client, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    if (ports[0] == NULL || ports[1] == NULL || jack_set_process_callback(client, process, NULL) != 0 ||
        jack_activate(client) != 0)
    {
        fprintf(stderr, "jack_floor: the client could not start\n");
        jack_client_close(client);
        return 1;
    }
    signal(SIGTERM, stop);
    signal(SIGINT, stop);
    while (!stopping)
        pause();
    jack_client_close(client);
    return 0;
}
