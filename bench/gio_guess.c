/* GIO's guess of each file's type from its name and its first bytes, as a
 * file manager makes it: g_content_type_guess(name, data) with the first
 * 4 KiB, the length GIO itself reads to sniff a local file. One path a line
 * on standard input; one MIME type a line on standard output, in order.
 * bench/score_labels.py runs it beside the record's type. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

enum { SniffLength = 4096 };

int main(void) {
  char path[4096];
  static guchar data[SniffLength];
  while (fgets(path, sizeof path, stdin) != NULL) {
    path[strcspn(path, "\n")] = '\0';
    FILE* file = fopen(path, "rb");
    if (file == NULL) {
      perror(path);
      puts("error");
      continue;
    }
    const size_t length = fread(data, 1, sizeof data, file);
    fclose(file);
    gchar* name = g_path_get_basename(path);
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(name, data, length, &uncertain);
    gchar* mime = g_content_type_get_mime_type(type);
    puts(mime != NULL ? mime : type);
    g_free(mime);
    g_free(type);
    g_free(name);
  }
  return 0;
}
