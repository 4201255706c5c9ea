// A small X client for the end-to-end tests and the figures script: the timings that
// xdotool and screenshots cannot take.
//
//   x11probe waitdrawn <name> <min_colours> <timeout_ms>
//       waits for a viewable window whose name contains <name>, then for its content to show
//       at least <min_colours> distinct colours on a 48 x 48 sample grid (a blank or half
//       mapped window shows one or two); prints "<mapped> <drawn>", both CLOCK_MONOTONIC
//       seconds, and the window id.
//   x11probe waitready <name> <min_colours> <timeout_ms> <x> <y> <rrggbb> [<x> <y> <rrggbb>...]
//       as waitdrawn, then also waits until each listed pixel of the window (window
//       coordinates) shows its colour, within 12 per channel; prints "<mapped> <drawn>
//       <ready>" and the window id.
//   x11probe latency <x> <y> <count> <timeout_ms>
//       <count> times: clicks button 1 at root position x, y through XTest (press and
//       release sent together, as one click) and polls that pixel until it changes; prints
//       one line per click with the microseconds from sending the click to the changed pixel,
//       and the new colour. A click that changes nothing in time prints "timeout". The
//       caller makes each click change the pixel (alternating colours between clicks).
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

// The window's title as bytes: _NET_WM_NAME (UTF-8), else WM_NAME in whatever encoding.
static int name_contains(Display* d, Window w, const char* name) {
  static Atom net_wm_name = None;
  if (net_wm_name == None) net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom props[2] = {net_wm_name, XA_WM_NAME};
  for (int i = 0; i < 2; ++i) {
    XTextProperty tp;
    if (XGetTextProperty(d, w, &tp, props[i]) && tp.value) {
      int hit = tp.nitems > 0 && strstr((const char*)tp.value, name) != NULL;
      XFree(tp.value);
      if (hit) return 1;
    }
  }
  return 0;
}

// Depth-first search for a viewable window whose title contains `name`.
static Window find_named(Display* d, Window w, const char* name) {
  XWindowAttributes a;
  if (name_contains(d, w, name) && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable)
    return w;
  Window root, parent, *kids = NULL;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return None;
  Window found = None;
  for (unsigned int i = 0; i < n && found == None; ++i) found = find_named(d, kids[i], name);
  if (kids) XFree(kids);
  return found;
}

static int count_colours(Display* d, Window w) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a) || a.width < 2 || a.height < 2) return 0;
  XImage* img = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!img) return 0;
  enum { kGrid = 48, kMax = kGrid * kGrid };
  static unsigned long seen[kMax];
  int distinct = 0;
  for (int gy = 0; gy < kGrid; ++gy) {
    for (int gx = 0; gx < kGrid; ++gx) {
      unsigned long p =
          XGetPixel(img, gx * (a.width - 1) / (kGrid - 1), gy * (a.height - 1) / (kGrid - 1));
      int k = 0;
      while (k < distinct && seen[k] != p) ++k;
      if (k == distinct) seen[distinct++] = p;
    }
  }
  XDestroyImage(img);
  return distinct;
}

struct Spot {
  int x, y;
  unsigned long rgb;
};

static int spots_match(Display* d, Window w, const struct Spot* spots, int n) {
  for (int i = 0; i < n; ++i) {
    XImage* img = XGetImage(d, w, spots[i].x, spots[i].y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0;
    unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    for (int shift = 0; shift < 24; shift += 8) {
      long a = (p >> shift) & 0xff, b = (spots[i].rgb >> shift) & 0xff;
      if (labs(a - b) > 12) return 0;
    }
  }
  return 1;
}

static int waitready(Display* d, const char* name, int min_colours, int timeout_ms,
                     const struct Spot* spots, int nspots) {
  double end = now() + timeout_ms / 1000.0;
  Window w = None;
  double mapped = 0, drawn = 0;
  while (now() < end) {
    if (w == None) {
      w = find_named(d, DefaultRootWindow(d), name);
      if (w != None) mapped = now();
    }
    if (w != None && drawn == 0 && count_colours(d, w) >= min_colours) drawn = now();
    if (drawn != 0 && spots_match(d, w, spots, nspots)) {
      if (nspots)
        printf("%.6f %.6f %.6f 0x%lx\n", mapped, drawn, now(), (unsigned long)w);
      else
        printf("%.6f %.6f 0x%lx\n", mapped, drawn, (unsigned long)w);
      return 0;
    }
    struct timespec ts = {0, 500000};
    nanosleep(&ts, NULL);
  }
  fprintf(stderr, "x11probe: no window named '%s' %s within %d ms\n", name,
          w == None    ? "appeared"
          : drawn == 0 ? "was drawn"
                       : "got ready",
          timeout_ms);
  return 1;
}

typedef int (*FakeButton)(Display*, unsigned int, Bool, unsigned long);
typedef int (*FakeMotion)(Display*, int, int, int, unsigned long);

static unsigned long pixel_at(Display* d, int x, int y) {
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!img) return ~0ul;
  unsigned long p = XGetPixel(img, 0, 0);
  XDestroyImage(img);
  return p;
}

static int latency(Display* d, int x, int y, int count, int timeout_ms) {
  // XTest's runtime library is always there with the X libraries; its headers need not be.
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  FakeButton button = xtst ? (FakeButton)dlsym(xtst, "XTestFakeButtonEvent") : NULL;
  FakeMotion motion = xtst ? (FakeMotion)dlsym(xtst, "XTestFakeMotionEvent") : NULL;
  if (!button || !motion) {
    fprintf(stderr, "x11probe: libXtst.so.6 not found\n");
    return 2;
  }
  motion(d, -1, x, y, CurrentTime);
  XSync(d, False);
  struct timespec settle = {0, 50000000};
  nanosleep(&settle, NULL);
  for (int i = 0; i < count; ++i) {
    unsigned long before = pixel_at(d, x, y);
    double t0 = now(), end = t0 + timeout_ms / 1000.0;
    button(d, 1, True, CurrentTime);
    button(d, 1, False, CurrentTime);
    XSync(d, False);
    unsigned long p = before;
    while (p == before && now() < end) p = pixel_at(d, x, y);
    if (p == before)
      printf("timeout\n");
    else
      printf("%.0f %06lx\n", (now() - t0) * 1e6, p & 0xffffff);
    fflush(stdout);
    struct timespec gap = {0, 150000000};
    nanosleep(&gap, NULL);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: x11probe waitdrawn|waitready|latency ...\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "x11probe: cannot open display\n");
    return 2;
  }
  // Windows come and go while we walk the tree; a vanished one is not an error here.
  XSetErrorHandler(ignore_errors);
  int rc = 2;
  if (!strcmp(argv[1], "waitdrawn") && argc == 5)
    rc = waitready(d, argv[2], atoi(argv[3]), atoi(argv[4]), NULL, 0);
  else if (!strcmp(argv[1], "waitready") && argc >= 8 && (argc - 5) % 3 == 0) {
    struct Spot spots[16];
    int n = 0;
    for (int i = 5; i + 2 < argc && n < 16; i += 3, ++n)
      spots[n] = (struct Spot){atoi(argv[i]), atoi(argv[i + 1]), strtoul(argv[i + 2], NULL, 16)};
    rc = waitready(d, argv[2], atoi(argv[3]), atoi(argv[4]), spots, n);
  } else if (!strcmp(argv[1], "latency") && argc == 6)
    rc = latency(d, atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  else
    fprintf(stderr, "x11probe: bad arguments\n");
  XCloseDisplay(d);
  return rc;
}
