VERSION 5.00
Begin VB.Form frmMain 
   Caption         =   "Main"
   ClientHeight    =   3195
   Begin VB.CommandButton cmdOK 
      Caption         =   "&OK"
   End
End
Attribute VB_Name = "frmMain"
'@desc The main window.
'@author A. Writer
Option Explicit

'@desc Closes the window.
Private Sub cmdOK_Click()
    Unload Me
End Sub

PRIVATE SUB Form_Load()
    ' Public Sub Old is gone
End Sub
